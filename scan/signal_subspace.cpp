/*
 * Forms the data covariance, eigen-decomposes it and picks the signal dimension from the
 * cumulative share of squared eigenvalues; covariance_subspace is the shared second half, so
 * callers that already hold a covariance skip data_covariance.
 */
#include "scan/signal_subspace.h"

#include "numeric/symmetric_eigen_of_view.h"
#include "scan/data_covariance.h"

namespace eegscan {

SignalSubspace signal_subspace(const MatrixView& samples, double EPSILON) {
  const int nSensors = static_cast<int>(samples.rows);
  std::vector<double> covariance(static_cast<std::size_t>(nSensors) * nSensors);
  data_covariance(samples, matrix_view(covariance.data(), nSensors, nSensors));
  return covariance_subspace(covariance, nSensors, EPSILON);
}

SignalSubspace covariance_subspace(const std::vector<double>& covariance, int nSensors,
                                   double EPSILON) {
  SignalSubspace subspace(nSensors);
  const std::vector<double>& lambda = subspace.lambda;
  SymmetricEigenOfView eigen(nSensors);
  subspace.jacobiConverged =
      eigen.compute(matrix_view(static_cast<const double*>(covariance.data()), nSensors, nSensors),
                    subspace.lambda.data(), subspace.E());

  double S = 0.0;
  for (int k = 0; k < nSensors; ++k) S = S + lambda[k] * lambda[k];
  // S is zero when every squared eigenvalue is zero, and each share below would then be 0/0.
  if (S == 0.0) {
    throw EegscanError(ErrorKind::badInput, "the data have no energy (every sample is zero)");
  }

  // Each share is divided by S on its own before it is added.
  double share = lambda[0] * lambda[0] / S;
  int signalDim = 1;
  // Example: eigenvalues 3 and 1 give squares 9 and 1, S 10; with EPSILON 0.95 the share is 0.9,
  // then 1.0, so signalDim is 2 and nNoise is nSensors - 2.
  while (share < EPSILON && signalDim < nSensors) {
    signalDim = signalDim + 1;
    share = share + lambda[signalDim - 1] * lambda[signalDim - 1] / S;
  }
  subspace.signalDim = signalDim;
  subspace.nNoise = nSensors - signalDim;
  return subspace;
}

}  // namespace eegscan
