/*
 * Guesses a first rotation and translation taking electrode positions onto a scalp mesh by
 * matching centroids and principal axes. The electrodes, at equal weight, and the triangle
 * centroids, weighted by area, each get a centroid and covariance from moments. The covariances'
 * eigenvectors give three axes per set. Every signed pairing of cap axes with scalp axes is tried
 * as a rotation, the proper one with the largest trace is kept, and the translation then carries
 * the cap's centroid onto the scalp's.
 */
#include "coregistration/principal_axes_start.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/vec3.h"
#include "numeric/symmetric_eigen_of_view.h"

namespace eegscan {

namespace {

// Weighted centroid and covariance (column-major 3 x 3) of points.
void moments(const std::vector<Point3>& points, const std::vector<double>& weights,
             double* centroid, double* covariance) {
  // Dividing by the total weight means the weights need not sum to one; only their ratios matter.
  double total = 0.0;
  centroid[0] = centroid[1] = centroid[2] = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    total += weights[i];
    for (int a = 0; a < 3; ++a) centroid[a] += weights[i] * point3_axis(points[i], a);
  }
  for (int a = 0; a < 3; ++a) centroid[a] /= total;
  std::fill(covariance, covariance + 9, 0.0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    double d[3];
    for (int a = 0; a < 3; ++a) d[a] = point3_axis(points[i], a) - centroid[a];
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) covariance[r + 3 * c] += weights[i] * d[r] * d[c];
    }
  }
  for (int k = 0; k < 9; ++k) covariance[k] /= total;
}

double determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

}  // namespace

void principal_axes_start(MatrixView electrodes, const HeadSurface& scalp, double* rotation,
                          double* translation) {
  std::vector<Point3> capPoints(static_cast<std::size_t>(electrodes.rows));
  for (long i = 0; i < electrodes.rows; ++i) capPoints[i] = row_point(electrodes, i);
  // Every electrode counts equally.
  const std::vector<double> capWeights(capPoints.size(), 1.0);

  // The scalp as its triangles' centroids weighted by area: a mesh that is
  // finer in one region does not pull the axes toward it.
  std::vector<Point3> centroids(static_cast<std::size_t>(scalp.nTriangles));
  std::vector<double> areas(centroids.size());
  for (int t = 0; t < scalp.nTriangles; ++t) {
    const Point3& a = scalp.vertices[scalp.triangles[3 * t]];
    const Point3& b = scalp.vertices[scalp.triangles[3 * t + 1]];
    const Point3& c = scalp.vertices[scalp.triangles[3 * t + 2]];
    centroids[t] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
    // The cross product's length is twice the triangle's area; the factor 2 cancels in moments'
    // division by the total.
    areas[t] = vec3_length(vec3_cross(vec3_difference(b, a), vec3_difference(c, a)));
  }

  double capCentre[3], capCovariance[9], scalpCentre[3], scalpCovariance[9];
  moments(capPoints, capWeights, capCentre, capCovariance);
  moments(centroids, areas, scalpCentre, scalpCovariance);
  SymmetricEigenOfView eigen(3);
  // The second call overwrites lambda; the eigenvalues are not used, only the axes.
  double lambda[3], capAxes[9], scalpAxes[9];
  eigen.compute(matrix_view(capCovariance, 3, 3), lambda, matrix_view(capAxes, 3, 3));
  eigen.compute(matrix_view(scalpCovariance, 3, 3), lambda, matrix_view(scalpAxes, 3, 3));

  // R = sum_k sign_k scalpAxis_{pairing(k)} capAxis_k': every pairing and
  // choice of signs that makes a rotation; the one nearest the identity wins.
  int pairing[3] = {0, 1, 2};
  // A rotation's trace is 1 + 2 cos(angle), never below -1, so the first proper candidate always
  // replaces the identity preset here.
  double bestTrace = -4.0;
  std::fill(rotation, rotation + 9, 0.0);
  rotation[0] = rotation[4] = rotation[8] = 1.0;
  do {
    // Bit k of signs negates the kth term; 6 pairings times 8 sign choices give 48 candidates.
    for (int signs = 0; signs < 8; ++signs) {
      double candidate[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
      for (int k = 0; k < 3; ++k) {
        const double sign = (signs >> k) & 1 ? -1.0 : 1.0;
        for (int c = 0; c < 3; ++c) {
          for (int r = 0; r < 3; ++r) {
            // Each term maps cap axis k onto plus or minus scalp axis pairing[k].
            candidate[r + 3 * c] += sign * scalpAxes[r + 3 * pairing[k]] * capAxes[c + 3 * k];
          }
        }
      }
      // With orthonormal axes each candidate is a rotation or a reflection, and reflections are
      // skipped.
      if (determinant(candidate) < 0.0) continue;
      // Largest trace means smallest rotation angle, so the candidate nearest the identity wins.
      const double trace = candidate[0] + candidate[4] + candidate[8];
      if (trace > bestTrace) {
        bestTrace = trace;
        std::copy(candidate, candidate + 9, rotation);
      }
    }
  } while (std::next_permutation(pairing, pairing + 3));
  for (int r = 0; r < 3; ++r) {
    double moved = 0.0;
    for (int c = 0; c < 3; ++c) moved += rotation[r + 3 * c] * capCentre[c];
    translation[r] = scalpCentre[r] - moved;
  }
}

}  // namespace eegscan
