// write_lead_field_store: the store of any lead field, one record per point.
//
// For every point p, the nElectrodes x 3 block of columns 3p .. 3p + 2 is
// decomposed as U diag(w) V' by svdcmp, exactly as the sphere store does for
// its own lead fields, and written as the point's record
// (lead_field_svd_store.h). For the shell-model lead fields of a grid the
// file is therefore byte for byte the sphere store of that grid. The store
// is written safely: on any failure no partial store is left and an older
// store at the path stays as it was.
//
// Inputs:
//   leadField  nElectrodes x 3 * nPoints view, nElectrodes >= 3, every value
//              finite
//   path       the store's path
// Outputs:
//   the store at path
// Threads: blocks of points on all cores, written in point order by the
//   calling thread, which calls interruption_point() between blocks.
// Errors (EegscanError): badShape (columns not a multiple of 3), badInput
//   (fewer than 3 electrodes, a value that is NaN or Inf), file (the path
//   cannot be written), numeric (an SVD that does not converge),
//   interrupted.
#pragma once

#include <string>

#include "common/matrix_view.h"

namespace eegscan {

void write_lead_field_store(const MatrixView& leadField, const std::string& path);

}  // namespace eegscan
