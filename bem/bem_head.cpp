#include "bem/bem_head.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "bem/bem_matrices.h"
#include "bem/bem_system_matrices.h"
#include "bem/check_head_surfaces.h"
#include "bem/head_scale.h"
#include "bem/invert_matrix.h"
#include "bem/lu_factorise_wide.h"
#include "bem/place_electrodes.h"
#include "bem/solve_head_system.h"
#include "common/available_memory.h"
#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/thread_count.h"

namespace eegscan {

namespace {

constexpr int kSurfaces = 3;

// A length for a message, to four digits.
std::string short_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

double bem_head_peak_bytes(long N, long K, long nE) {
  const double n = static_cast<double>(N), k = static_cast<double>(K), e = static_cast<double>(nE);
  // While the system is solved: A in double when the double factorisation
  // takes over (the single copy alone is half of it; A is kept beside the
  // copy only where memory allows, system_electrode_rows), the right-hand
  // sides, the solution and the residual. While the result is handed over:
  // B3 and the rows, each held by the head, the binding's array and the
  // host's copy of it, the right-hand sides still alive beside them.
  const double solving = n * n + 4.0 * n * e;
  const double handing = 3.0 * k * k + 4.0 * n * e + 12.0 * n;
  return 8.0 * std::max(solving, handing) + bem_matrices_work_bytes(N);
}

namespace {

// Refuses electrodes that are not nE x 3 or hold a coordinate that is not
// finite (EegscanError badShape, badInput).
void check_electrodes(const MatrixView& electrodes) {
  if (electrodes.columns != 3) {
    throw EegscanError(ErrorKind::badShape, "electrodes must be an nE x 3 matrix, one per row");
  }
  for (long e = 0; e < electrodes.rows; ++e) {
    for (int a = 0; a < 3; ++a) {
      if (!std::isfinite(electrodes(e, a))) {
        throw EegscanError(ErrorKind::badInput, "electrode " + std::to_string(e + 1) +
                                                    " has a coordinate that is not finite");
      }
    }
  }
}

// N, the triangles of all surfaces, once it is known that the head's arrays
// fit (EegscanError tooLarge, or require_available_memory's error) and the
// surfaces pass check_head_surfaces (its nesting test's solid angles on
// SIMD lanes: the same diagnosis as bem_matrices' checks in about half the
// time).
long checked_triangle_count(const HeadSurface* surfaces, long nE) {
  long N = 0;
  for (int s = 0; s < kSurfaces; ++s) N += surfaces[s].nTriangles;
  if (N > kMaxBemTriangles) {
    throw EegscanError(ErrorKind::tooLarge,
                       "the surfaces hold " + std::to_string(N) + " triangles in all; at most " +
                           std::to_string(kMaxBemTriangles) + " fit one N x N system matrix");
  }
  // Refused before anything large is made when it would not fit.
  require_available_memory(
      bem_head_peak_bytes(N, surfaces[kSurfaces - 1].nTriangles, nE),
      "the surfaces hold " + std::to_string(N) + " triangles in all",
      "the N x N system matrix, B3, the electrode rows, the host's copies of them and work arrays");
  check_head_surfaces(surfaces, kSurfaces, SolidAngles::lanes);
  return N;
}

// The electrodes projected on the outer surface (head.electrodes, their
// triangles and shifts). An electrode further from the scalp than the scalp
// is wide is a unit or frame mistake (a cap in millimetres on a mesh in
// metres), not a position to project: EegscanError(badInput).
void place_head_electrodes(const HeadSurface* surfaces, const MatrixView& electrodes,
                           BemHead& head) {
  const long nE = electrodes.rows;
  head.electrodes.resize(static_cast<std::size_t>(3 * nE));
  head.electrodeTriangle.resize(static_cast<std::size_t>(nE));
  head.electrodeShift.resize(static_cast<std::size_t>(nE));
  place_electrodes(surfaces[0], electrodes, matrix_view(head.electrodes.data(), nE, 3),
                   head.electrodeTriangle.data(), head.electrodeShift.data());
  const double size = head_extent(&surfaces[0], 1);
  for (long e = 0; e < nE; ++e) {
    if (!(head.electrodeShift[e] <= size)) {
      throw EegscanError(ErrorKind::badInput,
                         "electrode " + std::to_string(e + 1) + " lies " +
                             short_number(head.electrodeShift[e]) +
                             " from the outer surface, which is only " + short_number(size) +
                             " across: give the electrodes in the meshes' unit and frame");
    }
  }
}

// X = A'^-1 W (N x nE, column e the electrode e's row of A^-1), A the
// system matrix (N x N; its solid angles on SIMD lanes, each within 2 units
// in the last place of bem_matrices'), solved by solve_head_system (single
// factors refined in double, A kept in double for the residuals where the
// memory the process may still use allows; or double factors); W holds
// the electrodes' weights over all N centroids (nonzero on surface 1
// only). Fills the centroids (N). EegscanError(singular) for a matrix whose
// condition estimate is below kMinReciprocalCondition.
std::vector<double> system_electrode_rows(const double* conductivityProfile,
                                          const HeadSurface* surfaces, ElectrodeValue value,
                                          long N, const BemHead& head, Point3* centroids) {
  const long nE = static_cast<long>(head.electrodeTriangle.size());
  const SystemMatrixColumns columns(conductivityProfile, surfaces, kSurfaces, centroids);
  std::vector<double> W(static_cast<std::size_t>(N * nE), 0.0);
  electrode_weights(surfaces[0], centroids, head.electrodeTriangle.data(),
                    matrix_view(static_cast<const double*>(head.electrodes.data()), nE, 3), value,
                    {W.data(), surfaces[0].nTriangles, nE, N});
  HeadSystemOptions options;
  options.availableBytes = available_memory().bytes;
  return solve_head_system(
             N,
             [&](long first, const MutableMatrixView& slab) {
               columns.fill(first, slab, thread_count());
             },
             W.data(), nE, options)
      .X;
}

// B3 (K x K, K the innermost surface's triangles): the inverse of A3, made
// from the innermost surface's solid angles again (K^2 of them, a ninth of
// A's for three equal surfaces) once A is gone, so that the two are never
// held together (B3 is 0.2 GB at K = 5,120). The solid angles on SIMD
// lanes and the factorisation as A's (dgetrf in wide panels, dgecon's
// estimate), not bem_matrices' own, whose bits bem_matrices keeps: B3
// agrees with bem_matrices' B3 to rounding (about 1e-15 of its largest;
// tests/bem/bem_head_test.cpp). EegscanError(singular) as the system matrix.
std::vector<double> inner_inverse(const HeadSurface* surfaces, long K) {
  std::vector<double> B3(static_cast<std::size_t>(K * K));
  bem_inner_system_matrix(surfaces, kSurfaces, matrix_view(B3.data(), K, K), thread_count(),
                          SolidAngles::lanes);
  interruption_point();
  invert_head_matrix_wide(B3.data(), static_cast<int>(K), "the matrix B3");
  return B3;
}

// The head's electrode rows (nE x N) from X (N x nE) and its centroids as
// CoG (N x 3, column-major).
void hand_over_rows(const std::vector<double>& X, const std::vector<Point3>& centroids, long nE,
                    BemHead& head) {
  const long N = static_cast<long>(centroids.size());
  head.electrodeRows.resize(static_cast<std::size_t>(nE * N));
  for (long j = 0; j < N; ++j) {
    for (long e = 0; e < nE; ++e) head.electrodeRows[e + j * nE] = X[j + e * N];
  }
  head.CoG.resize(static_cast<std::size_t>(3 * N));
  for (long t = 0; t < N; ++t) {
    head.CoG[t] = centroids[t].x;
    head.CoG[t + N] = centroids[t].y;
    head.CoG[t + 2 * N] = centroids[t].z;
  }
}

}  // namespace

BemHead bem_head(const double* conductivityProfile, const HeadSurface* surfaces,
                 MatrixView electrodes, ElectrodeValue value) {
  const long nE = electrodes.rows;
  check_electrodes(electrodes);
  const long N = checked_triangle_count(surfaces, nE);
  interruption_point();

  BemHead head;
  for (int s = 0; s < kSurfaces; ++s) head.triangleCounts[s] = surfaces[s].nTriangles;
  place_head_electrodes(surfaces, electrodes, head);

  std::vector<Point3> centroids(static_cast<std::size_t>(N));
  const std::vector<double> X =
      system_electrode_rows(conductivityProfile, surfaces, value, N, head, centroids.data());
  interruption_point();
  head.B3 = inner_inverse(surfaces, surfaces[kSurfaces - 1].nTriangles);
  hand_over_rows(X, centroids, nE, head);
  return head;
}

}  // namespace eegscan
