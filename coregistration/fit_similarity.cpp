/*
 * Finds in closed form the weighted least-squares rotation, translation and optional uniform scale
 * that carry each source row onto its target row. Weighted means centre both sets, and the centred
 * points give a 3 x 3 cross-covariance whose SVD yields the rotation. Scale and translation then
 * follow from the singular values and the means, in that order, because the translation needs both
 * the rotation and the scale.
 */
#include "coregistration/fit_similarity.h"

#include <cmath>

#include "numeric/svd_of_view.h"

namespace eegscan {

namespace {

// Determinant of a column-major 3 x 3 matrix; only its sign is used below, to tell a rotation from
// a mirror.
double determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

}  // namespace

void fit_similarity(MatrixView source, MatrixView target, const double* weight, bool withScale,
                    double* rotation, double* translation, double* scale) {
  const long n = source.rows;
  double total = 0.0;
  double sourceMean[3] = {0.0, 0.0, 0.0}, targetMean[3] = {0.0, 0.0, 0.0};
  for (long i = 0; i < n; ++i) {
    total += weight[i];
    for (int a = 0; a < 3; ++a) {
      sourceMean[a] += weight[i] * source(i, a);
      targetMean[a] += weight[i] * target(i, a);
    }
  }
  for (int a = 0; a < 3; ++a) {
    sourceMean[a] /= total;
    targetMean[a] /= total;
  }
  // covariance(r, c) = sum w (target - mean)_r (source - mean)_c / total.
  double covariance[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // Summed over all three axes, so after the division it is the weighted mean squared distance of
  // the sources from their mean.
  double sourceVariance = 0.0;
  for (long i = 0; i < n; ++i) {
    double s[3], t[3];
    for (int a = 0; a < 3; ++a) {
      s[a] = source(i, a) - sourceMean[a];
      t[a] = target(i, a) - targetMean[a];
      sourceVariance += weight[i] * s[a] * s[a];
    }
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) covariance[r + 3 * c] += weight[i] * t[r] * s[c];
    }
  }
  for (double& value : covariance) value /= total;
  sourceVariance /= total;

  double U[9], singular[3], V[9];
  SvdOfView svd(3, 3);
  svd.compute(matrix_view(covariance, 3, 3), matrix_view(U, 3, 3), singular, matrix_view(V, 3, 3));
  // A mirror image fits better only by flipping the direction of the
  // smallest singular value; the rotation keeps it unflipped.
  int smallest = 0;
  for (int k = 1; k < 3; ++k) {
    if (singular[k] < singular[smallest]) smallest = k;
  }
  double sign[3] = {1.0, 1.0, 1.0};
  // A negative product means U V' would be a reflection; negating only the term with the smallest
  // singular value costs the least fit.
  if (determinant(U) * determinant(V) < 0.0) sign[smallest] = -1.0;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += U[r + 3 * k] * sign[k] * V[c + 3 * k];
      rotation[r + 3 * c] = sum;
    }
  }
  double fitted = 1.0;
  if (withScale && sourceVariance > 0.0) {
    double trace = 0.0;
    // Example: sources (-1,0,0), (1,0,0) and targets (-2,0,0), (2,0,0) at equal weights give
    // sourceVariance 1, covariance(0,0) 2 and singular values 2, 0, 0, so the trace is 2 and the
    // scale 2.
    for (int k = 0; k < 3; ++k) trace += singular[k] * sign[k];
    fitted = trace / sourceVariance;
  }
  *scale = fitted;
  for (int r = 0; r < 3; ++r) {
    double moved = 0.0;
    for (int c = 0; c < 3; ++c) moved += rotation[r + 3 * c] * sourceMean[c];
    // t = targetMean - scale R sourceMean, so the weighted means map exactly onto each other.
    translation[r] = targetMean[r] - fitted * moved;
  }
}

}  // namespace eegscan
