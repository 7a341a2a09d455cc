// The isolated-problem potential of the innermost surface for the three
// dipole directions at once:
//   v[3i + c] = sum over j = 0 .. K-1 of (g[3j + c] * B3(i, j)) * f
// each sum started at 0.0 and taken in increasing j, the factor f applied to
// every product before it is added (bem_lead_field fixes that order).
//
// The rows i sit in SIMD lanes (common/simd.h) and B3 is read column by
// column, a few columns at a time, so that it streams through memory once;
// every lane does the scalar operations of its row in the scalar order, so
// the doubles are those of the plain loop.
//
// Inputs:
//   g   3 * K doubles, one (x, y, z) triple per innermost triangle
//   B3  K x K view (any leading dimension), K >= 0
//   f   factor applied to every product
// Outputs:
//   v   3 * K doubles, one triple per row of B3
// Threading: the calling thread only.
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

void apply_isolated_matrix(const double* g, const MatrixView& B3, double f, double* v);

}  // namespace eegscan
