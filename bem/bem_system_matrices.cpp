#include "bem/bem_system_matrices.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bem/centroid_solid_angles.h"
#include "bem/head_scale.h"
#include "bem/lane_centroid_solid_angles.h"
#include "common/error_kind.h"
#include "common/parallel_for.h"

namespace eegscan {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Elements of A made from their solid angles per range of columns shared
// out over the threads.
constexpr long kElementsPerRange = 1L << 18;

// The corners and centroids of surfaces first .. nSurfaces-1 (in triangle
// order) as the solid angles take them: multiplied by the whole head's
// scale (head_scale.h) when it is not 1. CoG gets the unscaled centroids.
struct SolidAngleTriangles {
  std::vector<Point3> corners;
  std::vector<Point3> scaledCentroids;
  const Point3* centroids = nullptr;
  std::vector<int> surfaceOf;
};

SolidAngleTriangles solid_angle_triangles(const HeadSurface* surfaces, int nSurfaces, int first,
                                          Point3* CoG) {
  std::ptrdiff_t n = 0;
  for (int s = first; s < nSurfaces; ++s) n += surfaces[s].nTriangles;
  SolidAngleTriangles out;
  out.corners.resize(static_cast<std::size_t>(3 * n));
  out.surfaceOf.resize(static_cast<std::size_t>(n));
  std::vector<Point3>& corners = out.corners;
  std::ptrdiff_t t = 0;
  for (int s = first; s < nSurfaces; ++s) {
    const HeadSurface& surface = surfaces[s];
    for (int k = 0; k < surface.nTriangles; ++k, ++t) {
      const Point3& a = surface.vertices[surface.triangles[3 * k]];
      const Point3& b = surface.vertices[surface.triangles[3 * k + 1]];
      const Point3& c = surface.vertices[surface.triangles[3 * k + 2]];
      corners[3 * t] = a;
      corners[3 * t + 1] = b;
      corners[3 * t + 2] = c;
      CoG[t] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
      out.surfaceOf[t] = s;
    }
  }

  // Solid angles do not depend on the unit; they are taken in one where the
  // head's size is moderate, so that their products of three lengths
  // neither overflow nor vanish (head_scale.h). Within that range the scale
  // is 1 and the head is used as given. The scale is the whole head's, so
  // that the innermost surface alone gets the same solid angles.
  const double scale = head_scale(surfaces, nSurfaces);
  out.centroids = CoG;
  if (scale != 1.0) {
    for (Point3& p : corners) p = {p.x * scale, p.y * scale, p.z * scale};
    out.scaledCentroids.resize(static_cast<std::size_t>(n));
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      out.scaledCentroids[i] = {CoG[i].x * scale, CoG[i].y * scale, CoG[i].z * scale};
    }
    out.centroids = out.scaledCentroids.data();
  }
  return out;
}

// A3 from the innermost surface's solid angles omega33 (column-major, K x K,
// leading dimension ld): element for element the same doubles wherever
// omega33 sits.
void inner_from_solid_angles(const double* omega33, std::ptrdiff_t ld, std::ptrdiff_t K,
                             double* A3) {
  const double inverseK = K > 0 ? 1.0 / static_cast<double>(K) : 0.0;
  for (std::ptrdiff_t j = 0; j < K; ++j) {
    for (std::ptrdiff_t i = 0; i < K; ++i) {
      const double identity = i == j ? 1.0 : 0.0;
      A3[i + j * K] = (identity - omega33[i + j * ld] / kTwoPi) + inverseK;
    }
  }
}

// factor[k * nSurfaces + l], the weight of surface l's solid angles seen
// from surface k.
std::vector<double> conductivity_factors(const double* sigma, int nSurfaces) {
  std::vector<double> factor(static_cast<std::size_t>(nSurfaces) * nSurfaces);
  for (int k = 0; k < nSurfaces; ++k) {
    for (int l = 0; l < nSurfaces; ++l) {
      factor[k * nSurfaces + l] = (sigma[l + 1] - sigma[l]) / ((sigma[k + 1] + sigma[k]) * kTwoPi);
    }
  }
  return factor;
}

// Columns first .. first + slab.columns - 1 of A from their solid angles,
// in place (slab: N x count, its own leading dimension).
void system_from_solid_angles(const double* factor, int nSurfaces, const int* surfaceOf,
                              std::ptrdiff_t first, const MutableMatrixView& slab) {
  const std::ptrdiff_t N = slab.rows;
  const double inverseN = 1.0 / static_cast<double>(N);
  for (std::ptrdiff_t c = 0; c < slab.columns; ++c) {
    const std::ptrdiff_t j = first + c;
    const int l = surfaceOf[j];
    double* column = &slab(0, c);
    for (std::ptrdiff_t i = 0; i < N; ++i) {
      const double identity = i == j ? 1.0 : 0.0;
      column[i] = (identity - factor[surfaceOf[i] * nSurfaces + l] * column[i]) + inverseN;
    }
  }
}

void solid_angles(SolidAngles angles, const Point3* corners, const Point3* centroids, long n,
                  const MutableMatrixView& omega, int nThreads) {
  if (angles == SolidAngles::lanes) {
    lane_centroid_solid_angles(corners, centroids, n, omega, nThreads);
  } else {
    centroid_solid_angles(corners, centroids, n, omega, nThreads);
  }
}

}  // namespace

// bem_matrices inverts these very matrices, so its B3 is inverse(A3) bit
// for bit.
void bem_system_matrices(const double* conductivityProfile, const HeadSurface* surfaces,
                         int nSurfaces, Point3* CoG, const MutableMatrixView& wholeA,
                         const MutableMatrixView& wholeA3, int nThreads, SolidAngles angles) {
  const double* sigma = conductivityProfile;

  std::ptrdiff_t N = 0;
  for (int s = 0; s < nSurfaces; ++s) N += surfaces[s].nTriangles;
  const std::ptrdiff_t K = surfaces[nSurfaces - 1].nTriangles;
  const std::ptrdiff_t M = N - K;
  // The assembly and the inverses work on whole arrays; A3 may be left out.
  const bool makeA3 = wholeA3.data != nullptr;
  if (wholeA.rows != N || wholeA.columns != N || wholeA.leadingDimension != N ||
      (makeA3 && (wholeA3.rows != K || wholeA3.columns != K || wholeA3.leadingDimension != K))) {
    throw EegscanError(ErrorKind::failed, "the system matrices must be whole arrays of " +
                                              std::to_string(N) + " x " + std::to_string(N) +
                                              " and " + std::to_string(K) + " x " +
                                              std::to_string(K));
  }
  double* A = wholeA.data;

  const SolidAngleTriangles triangles = solid_angle_triangles(surfaces, nSurfaces, 0, CoG);
  const std::vector<int>& surfaceOf = triangles.surfaceOf;

  // The solid angles go straight into A, which then becomes the system
  // matrix: one N x N array in all.
  solid_angles(angles, triangles.corners.data(), triangles.centroids, N, wholeA, nThreads);
  if (makeA3) inner_from_solid_angles(A + M + M * N, N, K, wholeA3.data);

  system_from_solid_angles(conductivity_factors(sigma, nSurfaces).data(), nSurfaces,
                           surfaceOf.data(), 0, wholeA);
}

SystemMatrixColumns::SystemMatrixColumns(const double* conductivityProfile,
                                         const HeadSurface* surfaces, int nSurfaces, Point3* CoG)
    : nSurfaces_(nSurfaces), factor_(conductivity_factors(conductivityProfile, nSurfaces)) {
  SolidAngleTriangles triangles = solid_angle_triangles(surfaces, nSurfaces, 0, CoG);
  corners_ = std::move(triangles.corners);
  centroids_.assign(triangles.centroids, triangles.centroids + triangles.surfaceOf.size());
  surfaceOf_ = std::move(triangles.surfaceOf);
}

void SystemMatrixColumns::fill(long first, const MutableMatrixView& slab, int nThreads) const {
  const long N = size();
  if (slab.rows != N || first < 0 || slab.columns > N - first) {
    throw EegscanError(ErrorKind::failed, "columns " + std::to_string(first + 1) + " to " +
                                              std::to_string(first + slab.columns) + " of " +
                                              std::to_string(N) + " x " + std::to_string(N) +
                                              " in a view of " + std::to_string(slab.rows) +
                                              " rows");
  }
  lane_centroid_solid_angle_columns(corners_.data(), centroids_.data(), N, first, slab, nThreads);
  // Each element from its own solid angle: the columns shared out over the
  // threads give the same doubles.
  parallel_for(
      slab.columns, std::max(1L, kElementsPerRange / std::max(1L, N)),
      [&](long begin, long end) {
        system_from_solid_angles(factor_.data(), nSurfaces_, surfaceOf_.data(), first + begin,
                                 {&slab(0, begin), N, end - begin, slab.leadingDimension});
      },
      nThreads);
}

void bem_inner_system_matrix(const HeadSurface* surfaces, int nSurfaces,
                             const MutableMatrixView& wholeA3, int nThreads, SolidAngles angles) {
  const std::ptrdiff_t K = surfaces[nSurfaces - 1].nTriangles;
  if (wholeA3.rows != K || wholeA3.columns != K || wholeA3.leadingDimension != K) {
    throw EegscanError(ErrorKind::failed, "the matrix A3 must be a whole array of " +
                                              std::to_string(K) + " x " + std::to_string(K));
  }
  std::vector<Point3> CoG(static_cast<std::size_t>(K));
  const SolidAngleTriangles triangles =
      solid_angle_triangles(surfaces, nSurfaces, nSurfaces - 1, CoG.data());
  // The solid angles in A3 itself, then A3 from them in place: each element
  // reads only its own solid angle.
  solid_angles(angles, triangles.corners.data(), triangles.centroids, K, wholeA3, nThreads);
  inner_from_solid_angles(wholeA3.data, K, K, wholeA3.data);
}

}  // namespace eegscan
