/*
 * Scores one grid point. lane_coordinates gives Z, Z Z' forms M, the 3 x 3 eigensolver gives mu
 * and hence V1, and a weighted sum over all but the last noise vector gives V2. All scratch comes
 * from the caller's MusicMetricWork.
 */
#include "scan/music_metric.h"

#include "scan/lane_coordinates.h"

namespace eegscan {

MusicMetricWork::MusicMetricWork(const NoiseVectors& noise)
    : Z(3 * static_cast<std::size_t>(noise.padded)), eigen(3) {}

bool music_metric(const MatrixView& U, const double* w, const NoiseVectors& noise,
                  MusicMetricWork& work, double* V1, double* V2) {
  const int m = noise.nNoise;
  const std::size_t padded = noise.padded;
  lane_coordinates(U, noise, work.Z.data());
  const double* Z[3] = {&work.Z[0], &work.Z[padded], &work.Z[2 * padded]};
  const MutableMatrixView M = matrix_view(work.M, 3, 3);

  // M is symmetric: M(s, r) is the same sum of the same products as M(r, s).
  for (int r = 0; r < 3; ++r) {
    for (int s = r; s < 3; ++s) {
      double sum = 0.0;
      for (int j = 0; j < m; ++j) sum = sum + Z[r][j] * Z[s][j];
      M(r, s) = sum;
      M(s, r) = sum;
    }
  }

  // A non-converged solve is returned as false rather than thrown, so the values of the sweep
  // limit are still written.
  const bool converged = work.eigen.compute(matrix_view(static_cast<const double*>(work.M), 3, 3),
                                            work.mu, matrix_view(work.eigenvectors, 3, 3));
  *V1 = 1.0 / work.mu[2];

  const double b = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  double a = 0.0;
  for (int c = 0; c < 3; ++c) {
    // j stops at m - 2; with m = 1 the loop does not run and a stays 0.0.
    for (int j = 0; j < m - 1; ++j) {
      const double x = w[c] * Z[c][j];
      a = a + x * x;
    }
  }
  *V2 = b / a;
  return converged;
}

}  // namespace eegscan
