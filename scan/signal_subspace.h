// signal_subspace: the split of the measured data into signal and noise.
//
// The covariance of the data about zero (sums over the samples in ascending
// order, divided once by nSamples), its eigen-decomposition with the
// eigenvalues in descending order, and the signal dimension: the smallest k
// for which the cumulative share of the first k squared eigenvalues reaches
// EPSILON. When no share reaches it (EPSILON above 1, or just below 1 by
// rounding) the signal dimension is nSensors and the noise subspace is empty.
//
// Inputs:
//   samples   nSensors x nSamples view: samples(k, t) is sample t of sensor
//             k; at least one sensor and one sample
//   EPSILON   energy threshold (not NaN)
// Outputs:
//   a SignalSubspace: the nSensors eigenvalues lambda (descending, lambda[0]
//   the largest), the nSensors x nSensors eigenvectors E() (column k the
//   eigenvector of lambda[k]), signalDim >= 1, nNoise = nSensors - signalDim,
//   and whether the eigensolver converged (if not, the caller shows its
//   notice and goes on).
//   Throws EegscanError when the data have no energy (every share is 0/0).
#pragma once

#include <vector>

#include "common/error_kind.h"
#include "common/matrix_view.h"

namespace eegscan {

struct SignalSubspace {
  explicit SignalSubspace(int nSensors)
      : nSensors(nSensors),
        lambda(nSensors),
        eigenvectors(static_cast<std::size_t>(nSensors) * nSensors) {}
  MatrixView E() const { return matrix_view(eigenvectors.data(), nSensors, nSensors); }
  MutableMatrixView E() { return matrix_view(eigenvectors.data(), nSensors, nSensors); }

  int nSensors;
  std::vector<double> lambda;
  std::vector<double> eigenvectors;  // nSensors x nSensors, column-major
  int signalDim = 0;
  int nNoise = 0;
  bool jacobiConverged = true;
};

SignalSubspace signal_subspace(const MatrixView& samples, double EPSILON);

// The same from the covariance (nSensors x nSensors, column-major) once
// formed (data_covariance or data_covariance_of_blocks).
SignalSubspace covariance_subspace(const std::vector<double>& covariance, int nSensors,
                                   double EPSILON);

}  // namespace eegscan
