// BEM lead field of many dipole positions at once: the formula of
// bem_lead_field (infinite-medium potentials at every centroid, the
// isolated-problem correction of the innermost surface through B3, then the
// electrodes' transfer rows), with the products done as BLAS matrix
// products over blocks of points.
//
// For a dipole at r, with U(t) the infinite-medium potential triple at
// centroid t (infinite_medium_potential, with the two conductivities of t's
// surface), M outer and K innermost triangles, R = electrodeRows:
//   out(:, 3p + c) = (sigma2 / sigma3) * (R_outer * U_outer + R_inner * (I - 2 B3) * U_inner)
// which is bem_lead_field's sequence of scalings gathered into one factor.
// When a call has more dipole components than electrodes (3n > nE), the
// product R_inner * (I - 2 B3) is formed once for the call (nE x K) and
// every block takes one matrix product; otherwise B3 is applied to each
// block's potentials. The two orders round differently; both agree with
// bem_lead_field to about 1e-14 of the largest value of a point's lead field.
//
// No reference is applied (the caller does that).
//
// Inputs:
//   head    electrodeRows (nE x N), B3 (K x K), CoG (N x 3, outermost
//           surface first), triangleCounts (3 counts summing to N; the last
//           is K), conductivityProfile (4 values, exterior first)
//   points  n x 3 dipole positions, one per row, in CoG's frame and unit
// Outputs:
//   out     nE x 3n: columns 3p, 3p + 1, 3p + 2 are the potentials at the
//           electrodes of unit dipoles along x, y, z at point p. Every
//           element is written; a point exactly on a centroid gives NaN in
//           its three columns, as bem_lead_field does.
//
// Threads: the potentials of a block are filled on thread_count() threads;
// the matrix products run on the BLAS library's own threads. The calling
// thread calls interruption_point() between blocks (EegscanError
// interrupted: out then holds the finished blocks only). Memory: about
// 3 * N * blockPoints + nE * N doubles besides out, with blocks of at most
// 32 MB of potentials.
//
// Errors: EegscanError(badShape) when the sizes of head, points and out do
// not agree; std::bad_alloc when the work arrays cannot be obtained.
#pragma once

#include "common/matrix_view.h"
#include "bem/bem_head_model.h"

namespace eegscan {

void bem_head_lead_field(const BemHeadModel& head, MatrixView points, MutableMatrixView out);

}  // namespace eegscan
