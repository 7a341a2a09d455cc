// Chosen rows of the transfer matrix B applied to the right-hand side, for
// the three dipole directions at once:
//   W(c, i) = sum over j = 0 .. N-1 of g[3j + c] * B(rows[i], j)
// each sum started at 0.0 and taken in increasing j.
//
// The sensors sit in SIMD lanes (common/simd.h) and B is read column by
// column, a few columns at a time, each lane taking its sensor's element of
// the column; every lane does the scalar operations of its sensor in the
// scalar order, so the doubles are those of the plain loop.
//
// Inputs:
//   g         3 * N doubles, one (x, y, z) triple per triangle
//   B         view of N columns (any leading dimension)
//   rows      nSensors 0-based row numbers, each in 0 .. B.rows - 1
//   nSensors  number of sensors (>= 0)
// Outputs:
//   W         3 x nSensors view, one column per sensor
// Threading: the calling thread only.
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

void apply_transfer_rows(const double* g, const MatrixView& B, const int* rows, int nSensors,
                         const MutableMatrixView& W);

}  // namespace eegscan
