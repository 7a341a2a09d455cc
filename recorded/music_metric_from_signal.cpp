/*
 * Computes music_metric's V1 and V2 from the signal vectors plus the last noise vector rather than
 * from all noise vectors. Per point it takes the coordinates of U along those vectors
 * (lane_coordinates) and the Gram matrix U'U. The noise part is then M = G - Y'Y, and its 3 x 3
 * eigenproblem gives V1. signal_measure builds the shared column sets, signal_form_pays decides
 * whether this path is cheaper, and points where the subtraction cancels fall back to music_metric
 * on the same scratch.
 */
#include "recorded/music_metric_from_signal.h"

#include "common/simd.h"
#include "scan/lane_coordinates.h"

namespace eegscan {

namespace {

// G = U'U as its upper triangle G00, G01, G02, G11, G12, G22: sensors in
// lanes, then the lanes and the remaining sensors added in a fixed order.
EEGSCAN_SIMD_CLONES
void gram_of_columns(const MatrixView& U, double G[6]) {
  const long n = U.rows;
  Lanes s[6];
  for (Lanes& sum : s) sum = LANES_BROADCAST(0.0);
  long i = 0;
  // Whole lane blocks first; the lanes are then added in lane order and the leftover rows after,
  // so the summation order is fixed for a given n.
  for (; i + kLanes <= n; i += kLanes) {
    const Lanes a = LANES_LOAD(&U(i, 0)), b = LANES_LOAD(&U(i, 1)), c = LANES_LOAD(&U(i, 2));
    s[0] = s[0] + a * a;
    s[1] = s[1] + a * b;
    s[2] = s[2] + a * c;
    s[3] = s[3] + b * b;
    s[4] = s[4] + b * c;
    s[5] = s[5] + c * c;
  }
  double lanes[6][kLanes];
  for (int k = 0; k < 6; ++k) LANES_STORE(lanes[k], s[k]);
  for (int k = 0; k < 6; ++k) {
    G[k] = 0.0;
    for (int lane = 0; lane < kLanes; ++lane) G[k] += lanes[k][lane];
  }
  for (; i < n; ++i) {
    const double a = U(i, 0), b = U(i, 1), c = U(i, 2);
    G[0] += a * a;
    G[1] += a * b;
    G[2] += a * c;
    G[3] += b * b;
    G[4] += b * c;
    G[5] += c * c;
  }
}

}  // namespace

SignalMeasure signal_measure(const MatrixView& E, int signalDim) {
  std::vector<int> columns;
  for (int j = 0; j < signalDim; ++j) columns.push_back(j);
  // The last noise vector follows the k signal columns, so its coordinates land at Y[c][k].
  columns.push_back(static_cast<int>(E.rows) - 1);
  return {columns_in_lanes(E, columns), noise_vectors(E, signalDim)};
}

bool signal_form_pays(int nSensors, int signalDim) {
  const auto blocks = [](int count) { return (count + kLanes - 1) / kLanes; };
  // Compares lane blocks, not counts: with 4 lanes, 128 sensors and signalDim 3, blocks(4) = 1
  // against blocks(125) = 32, so the signal form is used.
  return blocks(signalDim + 1) < blocks(nSensors - signalDim);
}

MusicSignalWork::MusicSignalWork(const SignalMeasure& measure)
    : Y(3 * static_cast<std::size_t>(measure.signalAndLast.padded)), metric(measure.noise) {}

bool music_metric_from_signal(const MatrixView& U, const double* w, const SignalMeasure& measure,
                              MusicSignalWork& work, double* V1, double* V2) {
  // signalAndLast holds k + 1 columns, the k signal vectors and then the last noise vector.
  const int k = measure.signalAndLast.nNoise - 1;  // signal vectors; the last noise vector follows
  const std::size_t padded = measure.signalAndLast.padded;
  lane_coordinates(U, measure.signalAndLast, work.Y.data());
  const double* Y[3] = {&work.Y[0], &work.Y[padded], &work.Y[2 * padded]};
  double G[6];
  gram_of_columns(U, G);
  const int upper[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};

  MusicMetricWork& metric = work.metric;
  const MutableMatrixView M = matrix_view(metric.M, 3, 3);
  for (int r = 0; r < 3; ++r) {
    for (int s = r; s < 3; ++s) {
      double signal = 0.0;
      for (int j = 0; j < k; ++j) signal += Y[r][j] * Y[s][j];
      // Only the upper triangle is computed and then mirrored, keeping M exactly symmetric for the
      // eigen solver.
      M(r, s) = M(s, r) = G[upper[r][s]] - signal;
    }
  }
  const bool converged = metric.eigen.compute(matrix_view(static_cast<const double*>(metric.M), 3, 3),
                                              metric.mu, matrix_view(metric.eigenvectors, 3, 3));
  const double b = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  double a = 0.0;
  // Removes the last noise vector's part from each diagonal entry, weighted by w_c^2.
  for (int c = 0; c < 3; ++c) a += w[c] * w[c] * (M(c, c) - Y[c][k] * Y[c][k]);

  // Where the subtraction cancels (the lead field almost inside the signal
  // subspace), and for NaN, the noise vectors give the values.
  if (!(metric.mu[2] >= kSignalFormFloor) || !(a >= kSignalFormFloor * b)) {
    // music_metric overwrites M, mu and eigenvectors, and its convergence flag replaces this one.
    return music_metric(U, w, measure.noise, metric, V1, V2);
  }
  *V1 = 1.0 / metric.mu[2];
  *V2 = b / a;
  return converged;
}

}  // namespace eegscan
