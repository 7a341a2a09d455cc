#include "bem/bem_head.h"
#include "bem/head_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "bem/bem_matrices.h"
#include "bem/bem_system_matrices.h"
#include "bem/check_head_surfaces.h"
#include "bem/invert_matrix.h"
#include "bem/lu_factorise_wide.h"
#include "bem/place_electrodes.h"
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
  // While the system is solved: A and the right-hand sides. While the
  // result is handed over: B3 and the rows, each held by the head, the
  // binding's array and the host's copy of it, the right-hand sides still
  // alive beside them.
  const double solving = n * n + n * e;
  const double handing = 3.0 * k * k + 4.0 * n * e + 12.0 * n;
  return 8.0 * std::max(solving, handing) + bem_matrices_work_bytes(N);
}

BemHead bem_head(const double* conductivityProfile, const HeadSurface* surfaces,
                 MatrixView electrodes, ElectrodeValue value) {
  const long nE = electrodes.rows;
  if (electrodes.columns != 3) {
    throw EegscanError(ErrorKind::badShape, "electrodes must be an nE x 3 matrix, one per row");
  }
  for (long e = 0; e < nE; ++e) {
    for (int a = 0; a < 3; ++a) {
      if (!std::isfinite(electrodes(e, a))) {
        throw EegscanError(ErrorKind::badInput, "electrode " + std::to_string(e + 1) +
                                                    " has a coordinate that is not finite");
      }
    }
  }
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
  check_head_surfaces(surfaces, kSurfaces);
  interruption_point();

  BemHead head;
  for (int s = 0; s < kSurfaces; ++s) head.triangleCounts[s] = surfaces[s].nTriangles;
  const long K = surfaces[kSurfaces - 1].nTriangles;
  const long T1 = surfaces[0].nTriangles;

  head.electrodes.resize(static_cast<std::size_t>(3 * nE));
  head.electrodeTriangle.resize(static_cast<std::size_t>(nE));
  head.electrodeShift.resize(static_cast<std::size_t>(nE));
  place_electrodes(surfaces[0], electrodes, matrix_view(head.electrodes.data(), nE, 3),
                   head.electrodeTriangle.data(), head.electrodeShift.data());

  // An electrode further from the scalp than the scalp is wide is a unit or
  // frame mistake (a cap in millimetres on a mesh in metres), not a
  // position to project.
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

  std::vector<Point3> centroids(static_cast<std::size_t>(N));
  std::vector<double> X;
  {
    // Every element of A is written by bem_system_matrices: not zeroed
    // first, which would take a pass over 1.9 GB at N = 15,360 without a
    // check for Ctrl-C. B3 is made only once A is gone, so that the two are
    // never held together (B3 is 0.2 GB at N = 15,360).
    std::unique_ptr<double[]> A(new double[static_cast<std::size_t>(N * N)]);
    bem_system_matrices(conductivityProfile, surfaces, kSurfaces, centroids.data(),
                        matrix_view(A.get(), N, N), MutableMatrixView{}, thread_count());
    interruption_point();

    std::vector<int> pivots(static_cast<std::size_t>(N));
    if (!(lu_factorise_wide_with_condition(A.get(), static_cast<int>(N), pivots.data()) >=
          kMinReciprocalCondition)) {
      singular_head_matrix("the system matrix");
    }
    interruption_point();

    // W: the electrodes' weights over all N centroids (nonzero on surface 1
    // only), overwritten by X = A'^-1 W.
    X.assign(static_cast<std::size_t>(N * nE), 0.0);
    electrode_weights(surfaces[0], centroids.data(), head.electrodeTriangle.data(),
                      matrix_view(static_cast<const double*>(head.electrodes.data()), nE, 3),
                      value, {X.data(), T1, nE, N});
    if (nE > 0) {
      const int n = static_cast<int>(N);
      const int nrhs = static_cast<int>(nE);
      int info = 0;
      dgetrs_("T", &n, &nrhs, A.get(), &n, pivots.data(), X.data(), &n, &info, 1);
    }
  }
  interruption_point();

  // B3: the innermost surface's solid angles again (K^2 of them, a ninth of
  // A's for three equal surfaces), bem_matrices' B3 bit for bit.
  head.B3.resize(static_cast<std::size_t>(K * K));
  bem_inner_system_matrix(surfaces, kSurfaces, matrix_view(head.B3.data(), K, K), thread_count());
  interruption_point();
  invert_head_matrix(head.B3.data(), static_cast<int>(K), "the matrix B3");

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
  return head;
}

}  // namespace eegscan
