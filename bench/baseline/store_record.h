// The store's record in the baseline's own 1-based arrays: U by rows
// (nSensors rows of three), then V by rows, then w[1..3], each double as its
// eight IEEE bytes, least significant first. Written apart from the fast
// code's codec so that the equality tests compare two readings of the format.
#pragma once

namespace eegscan::baseline {

void encode_store_record(double** U, double** V, const double* w, int nSensors,
                         unsigned char* record);

void decode_store_record(const unsigned char* record, int nSensors, double** U, double** V,
                         double* w);

}  // namespace eegscan::baseline
