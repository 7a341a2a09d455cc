/*
 * Decomposes one point's dimension x 3 lead field into U, w and V with the point's reusable
 * SvdOfView, optionally after moving L, or afterwards its singular values, by a power of two from
 * safe_scale.
 */
#include "scan/point_decomposition.h"

#include <algorithm>
#include <cmath>

#include "scan/safe_scale.h"

namespace eegscan {

void decompose_lead_field(const MatrixView& L, PointDecomposition& out) {
  out.svd.compute(L, out.U(), out.w, out.V());
}

void decompose_lead_field_at_any_scale(const MatrixView& L, PointDecomposition& out) {
  double largest = 0.0;
  for (int c = 0; c < 3; ++c) {
    for (long i = 0; i < L.rows; ++i) largest = std::max(largest, std::fabs(L(i, c)));
  }
  const double scale = safe_scale(largest);
  if (scale == 1.0) {
    decompose_lead_field(L, out);
    return;
  }
  // The scaled copy is written into out.U(), which the SVD then overwrites with the left singular
  // vectors, so no extra buffer is needed.
  const MutableMatrixView U = out.U();
  for (int c = 0; c < 3; ++c) {
    for (long i = 0; i < L.rows; ++i) U(i, c) = L(i, c) * scale;
  }
  decompose_lead_field(U, out);
}

bool rescale_singular_values(PointDecomposition& decomposition) {
  double* w = decomposition.w;
  // A record holding NaN keeps it, to show at its point.
  if (w[0] == 0.0 && w[1] == 0.0 && w[2] == 0.0) return false;
  const double largest = std::max({w[0], w[1], w[2]});
  const double scale = safe_scale(largest);
  if (scale != 1.0) {
    for (int c = 0; c < 3; ++c) w[c] *= scale;
  }
  return true;
}

}  // namespace eegscan
