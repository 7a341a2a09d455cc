// write_lead_field_store(fName, L): the store of per-point SVDs of any lead
// field, for sardovan.

#include <string>

#include "mex/gateway.h"
#include "scan/write_lead_field_store.h"

using eegscan::EegscanError;
using eegscan::ErrorKind;
using eegscan::MatrixView;
using eegscan::write_lead_field_store;

namespace {

const char* const kFunction = "write_lead_field_store";

// The checks run in a fixed order: input count, output count, the name as a char row, then L as a
// real double 2-D array.
void write_store(int nlhs, mxArray* [], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) {
    throw EegscanError(ErrorKind::inputCount, "usage: write_lead_field_store(fName, L)");
  }
  if (nlhs > 0) {
    throw EegscanError(ErrorKind::outputCount, "write_lead_field_store makes no output");
  }
  eegscan::require_char_row(prhs[0], "fName");
  const std::string path = eegscan::file_name_text(prhs[0], "fName");
  eegscan::require_real_double(prhs[1], "L");
  // Only a 3-D or higher array is rejected here; any row and column counts pass, and the
  // nElectrodes x 3*nPoints shape is left to write_lead_field_store.
  if (mxGetNumberOfDimensions(prhs[1]) != 2) {
    throw EegscanError(ErrorKind::badShape, "L must be a matrix, nElectrodes x 3*nPoints");
  }
  const long rows = static_cast<long>(mxGetM(prhs[1]));
  const long columns = static_cast<long>(mxGetN(prhs[1]));
  // The view points at L's column-major storage, with a leading dimension equal to its row count.
  write_lead_field_store(MatrixView{mxGetPr(prhs[1]), rows, columns, rows}, path);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  eegscan::run_gateway(kFunction, [&] { write_store(nlhs, plhs, nrhs, prhs); });
}
