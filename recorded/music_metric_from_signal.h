// music_metric_from_signal: music_metric's two values computed from the
// signal subspace, O(nSensors k) per point for k signal vectors instead of
// O(nSensors (nSensors - k)).
//
// With S the k signal vectors (columns 0 .. k - 1 of E), e the last noise
// vector (column nSensors - 1) and G = U'U (the identity up to rounding),
// the noise part of the lead field's left singular vectors is what is not
// signal:
//   M = Z Z' = U'(I - S S')U = G - (S'U)'(S'U),
//   a = sum over c of w_c^2 (M(c, c) - (e'U(:, c))^2),
// and V1 = 1 / mu[2] (M's smallest eigenvalue), V2 = (w_0^2 + w_1^2 + w_2^2) / a
// as in music_metric. The difference from music_metric's Z Z' is rounding
// of the order of E's departure from orthogonality, about 1e-15 for 128
// sensors: small against mu[2] and a except where the lead field lies almost
// inside the signal subspace, at and next to the peaks, where the
// subtraction cancels. There (mu[2] < kSignalFormFloor, or a below
// kSignalFormFloor of the lead field's power) the point is computed again
// by music_metric from the noise vectors, so those values are its own
// doubles; elsewhere V1 and V2 agree with music_metric's to about
// 1e-15 / kSignalFormFloor relative (tests/scan/music_metric_from_signal_test.cpp
// measures 1e-12 at most).
//
// Inputs:
//   U, w     the point's left singular vectors (nSensors x 3) and singular values
//   measure  signal_measure(E, signalDim), shared by every thread
//   work     scratch of this thread, made for the same measure
// Outputs:
//   V1, V2   the two values; false when a 3 x 3 eigenproblem stopped at its
//            sweep limit (as music_metric)
//   work.metric.M, mu, eigenvectors: as music_metric leaves them (column 2
//            of the eigenvectors that of the smallest eigenvalue)
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "scan/music_metric.h"
#include "scan/noise_vectors.h"

namespace eegscan {

// Below this share the subtraction G - Y'Y is left for the noise vectors.
constexpr double kSignalFormFloor = 1e-3;

struct SignalMeasure {
  NoiseVectors signalAndLast;  // columns 0 .. k - 1, then nSensors - 1
  NoiseVectors noise;          // music_metric's noise vectors
};

// The measure of E's first signalDim columns as signal.
SignalMeasure signal_measure(const MatrixView& E, int signalDim);

// Whether the signal form does less work than the noise vectors: fewer
// blocks of lanes for the k + 1 vectors than for the noise vectors.
bool signal_form_pays(int nSensors, int signalDim);

struct MusicSignalWork {
  explicit MusicSignalWork(const SignalMeasure& measure);
  std::vector<double> Y;   // 3 x signalAndLast.padded coordinates
  MusicMetricWork metric;  // M, mu, eigenvectors; Z for the points recomputed
};

bool music_metric_from_signal(const MatrixView& U, const double* w, const SignalMeasure& measure,
                              MusicSignalWork& work, double* V1, double* V2);

}  // namespace eegscan
