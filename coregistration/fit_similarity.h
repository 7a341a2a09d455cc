// The rigid motion, optionally with one scale, that best maps paired points
// onto each other in the weighted least-squares sense: it minimises
//   sum_i weight_i |scale * R * source_i + t - target_i|^2
// over rotations R (proper: det R = +1), translations t and, when
// withScale, scales > 0 (otherwise scale = 1). The closed form of Umeyama
// (IEEE PAMI 13(4), 1991): the SVD of the weighted cross-covariance
// U D V' gives R = U S V', S = diag(1, 1, det(U) det(V)) applied to the
// smallest singular value, so that a mirror image is never returned;
// scale = trace(D S) / (weighted variance of the sources);
// t = mean(target) - scale R mean(source).
//
// Inputs:
//   source, target  n x 3 paired points, one per row, n >= 1, finite
//   weight          n weights >= 0, not all zero
//   withScale       fit the scale too
// Outputs:
//   rotation        3 x 3, column-major (rotation[r + 3 c] = R(r, c))
//   translation     3 values
//   scale           the fitted scale, or 1 without withScale
// With fewer than three points off one line the rotation about that line is
// not determined; the SVD then picks one. Throws EegscanError (numeric) only
// for non-finite input.
#pragma once

#include "common/matrix_view.h"

namespace eegscan {

void fit_similarity(MatrixView source, MatrixView target, const double* weight, bool withScale,
                    double* rotation, double* translation, double* scale);

}  // namespace eegscan
