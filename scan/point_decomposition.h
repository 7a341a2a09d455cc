// PointDecomposition: the decomposition L = U diag(w) V' of one grid point's
// dimension x 3 lead field by svdcmp (through SvdOfView, so the doubles are
// svdcmp's), the form every MUSIC measure and the store's records use.
//
// Inputs (decompose_lead_field):
//   L    dimension x 3 view; may be out.U() itself
// Outputs:
//   out  U() dimension x 3, w[0..2] (unsorted, as svdcmp leaves them),
//        V() 3 x 3 with column k the right singular vector of w[k]
// Errors: EegscanError(numeric) for a lead field holding NaN or Inf.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "numeric/svd_of_view.h"

namespace eegscan {

// One point's U, w and V with the scratch that makes them; one per thread,
// reused point by point.
struct PointDecomposition {
  explicit PointDecomposition(long dimension)
      : dimension(dimension), leftVectors(3 * static_cast<std::size_t>(dimension)),
        svd(dimension, 3) {}
  MutableMatrixView U() { return matrix_view(leftVectors.data(), dimension, 3); }
  MatrixView U() const { return matrix_view(leftVectors.data(), dimension, 3); }
  MutableMatrixView V() { return matrix_view(rightVectors, 3, 3); }
  MatrixView V() const { return matrix_view(rightVectors, 3, 3); }

  long dimension;
  std::vector<double> leftVectors;  // U, dimension x 3, column-major
  double w[3] = {0.0, 0.0, 0.0};
  double rightVectors[9] = {};  // V, 3 x 3, column-major
  bool hasLeadField = true;     // false: a zero lead field (rescale_singular_values)
  SvdOfView svd;
};

void decompose_lead_field(const MatrixView& L, PointDecomposition& out);

// For the scans of recorded data: decompose_lead_field of L moved by a power
// of two into the safe range (safe_scale) when its largest magnitude is far
// from 1, where svdcmp's sums of squares underflow or overflow and it stops
// unconverged. L in the safe range is decomposed as it is. The singular
// values are then those of the moved L (MUSIC measures depend on their
// ratios only).
void decompose_lead_field_at_any_scale(const MatrixView& L, PointDecomposition& out);

// For the scans of recorded data: moves w by a power of two into the safe
// range (safe_scale) when the lead field is far from 1 in size (1e-200,
// 1e200), where w^2 would underflow or overflow. Every MUSIC value and
// orientation depends on w only through its ratios, which a power of two
// keeps exact, and w in the safe range is left as it is. Returns false for a
// point without lead field (every w zero): such a point has no sensitivity.
bool rescale_singular_values(PointDecomposition& decomposition);

}  // namespace eegscan
