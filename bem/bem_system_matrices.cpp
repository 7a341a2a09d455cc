#include "bem/bem_system_matrices.h"

#include <cstddef>
#include <string>
#include <vector>

#include "bem/centroid_solid_angles.h"
#include "bem/head_scale.h"
#include "common/error_kind.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// bem_matrices inverts these very matrices, so its B3 is inverse(A3) bit
// for bit.
void bem_system_matrices(const double* conductivityProfile, const HeadSurface* surfaces,
                         int nSurfaces, Point3* CoG, const MutableMatrixView& wholeA,
                         const MutableMatrixView& wholeA3, int nThreads) {
  const double* sigma = conductivityProfile;

  std::ptrdiff_t N = 0;
  for (int s = 0; s < nSurfaces; ++s) N += surfaces[s].nTriangles;
  const std::ptrdiff_t K = surfaces[nSurfaces - 1].nTriangles;
  const std::ptrdiff_t M = N - K;
  // The assembly and the inverses work on whole arrays.
  if (wholeA.rows != N || wholeA.columns != N || wholeA.leadingDimension != N ||
      wholeA3.rows != K || wholeA3.columns != K || wholeA3.leadingDimension != K) {
    throw EegscanError(ErrorKind::failed, "the system matrices must be whole arrays of " +
                                              std::to_string(N) + " x " + std::to_string(N) +
                                              " and " + std::to_string(K) + " x " +
                                              std::to_string(K));
  }
  double* A = wholeA.data;
  double* A3 = wholeA3.data;

  std::vector<Point3> corners(static_cast<std::size_t>(3 * N));
  std::vector<int> surfaceOf(static_cast<std::size_t>(N));
  std::ptrdiff_t t = 0;
  for (int s = 0; s < nSurfaces; ++s) {
    const HeadSurface& surface = surfaces[s];
    for (int k = 0; k < surface.nTriangles; ++k, ++t) {
      const Point3& a = surface.vertices[surface.triangles[3 * k]];
      const Point3& b = surface.vertices[surface.triangles[3 * k + 1]];
      const Point3& c = surface.vertices[surface.triangles[3 * k + 2]];
      corners[3 * t] = a;
      corners[3 * t + 1] = b;
      corners[3 * t + 2] = c;
      CoG[t] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
      surfaceOf[t] = s;
    }
  }

  // Solid angles do not depend on the unit; they are taken in one where the
  // head's size is moderate, so that their products of three lengths
  // neither overflow nor vanish (head_scale.h). Within that range the scale
  // is 1 and the head is used as given.
  const double scale = head_scale(surfaces, nSurfaces);
  std::vector<Point3> scaledCentroids;
  const Point3* centroids = CoG;
  if (scale != 1.0) {
    for (Point3& p : corners) p = {p.x * scale, p.y * scale, p.z * scale};
    scaledCentroids.resize(static_cast<std::size_t>(N));
    for (std::ptrdiff_t i = 0; i < N; ++i) {
      scaledCentroids[i] = {CoG[i].x * scale, CoG[i].y * scale, CoG[i].z * scale};
    }
    centroids = scaledCentroids.data();
  }

  // The solid angles go straight into A, which then becomes the system
  // matrix: one N x N array in all.
  centroid_solid_angles(corners.data(), centroids, N, wholeA, nThreads);

  const double inverseK = K > 0 ? 1.0 / static_cast<double>(K) : 0.0;
  for (std::ptrdiff_t j = 0; j < K; ++j) {
    for (std::ptrdiff_t i = 0; i < K; ++i) {
      const double identity = i == j ? 1.0 : 0.0;
      A3[i + j * K] = (identity - A[(M + i) + (M + j) * N] / kTwoPi) + inverseK;
    }
  }

  std::vector<double> factor(static_cast<std::size_t>(nSurfaces) * nSurfaces);
  for (int k = 0; k < nSurfaces; ++k) {
    for (int l = 0; l < nSurfaces; ++l) {
      factor[k * nSurfaces + l] =
          (sigma[l + 1] - sigma[l]) / ((sigma[k + 1] + sigma[k]) * kTwoPi);
    }
  }
  const double inverseN = 1.0 / static_cast<double>(N);
  for (std::ptrdiff_t j = 0; j < N; ++j) {
    const int l = surfaceOf[j];
    double* column = A + j * N;
    for (std::ptrdiff_t i = 0; i < N; ++i) {
      const double identity = i == j ? 1.0 : 0.0;
      column[i] = (identity - factor[surfaceOf[i] * nSurfaces + l] * column[i]) + inverseN;
    }
  }
}
