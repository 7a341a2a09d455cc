/*
 * Estimates the signal/noise split of the data. It forms the covariance matrix, takes its
 * eigenvalues and eigenvectors with jacobi straight into the returned SignalSubspace, and sorts
 * them descending. It then counts the leading eigenvalues whose squared shares first reach
 * EPSILON.
 */
#include "bench/baseline/signal_subspace.h"

#include "numeric/jacobi.h"
#include "numeric/sort_eigen_desc.h"

namespace eegscan::baseline {

namespace {

// Cov[i][j] = Cov[j][i] = sum over t of x_i(t) x_j(t), divided by nSamples.
void data_covariance(const double* const* dataRows, int nSensors, int nSamples, double** Cov) {
  for (int i = 1; i <= nSensors; ++i) {
    const double* xi = dataRows[i - 1];
    for (int j = i; j <= nSensors; ++j) {
      const double* xj = dataRows[j - 1];
      double sum = 0.0;
      for (int t = 0; t < nSamples; ++t) sum = sum + xi[t] * xj[t];
      // Only pairs with j >= i are summed; the mirror copy makes both halves hold the identical
      // value.
      Cov[j][i] = sum / nSamples;
      Cov[i][j] = Cov[j][i];
    }
  }
}

}  // namespace

SignalSubspace signal_subspace(const double* const* dataRows, int nSensors, int nSamples,
                               double EPSILON) {
  SignalSubspace subspace(nSensors);
  double* lambda = subspace.lambda.get();
  double** E = subspace.E.get();

  DMatrix covariance(1, nSensors, 1, nSensors);
  data_covariance(dataRows, nSensors, nSamples, covariance.get());
  int rotations = 0;
  subspace.jacobiConverged = jacobi(covariance.get(), nSensors, lambda, E, &rotations);
  // The split below depends on descending order.
  sort_eigen_desc(lambda, E, nSensors);

  double S = 0.0;
  for (int k = 1; k <= nSensors; ++k) S = S + lambda[k] * lambda[k];
  // S is zero only when every eigenvalue is zero; every share would then be 0/0.
  if (S == 0.0) {
    throw EegscanError(ErrorKind::badInput, "the data have no energy (every sample is zero)");
  }

  // Each share is divided by S on its own before it is added.
  double share = lambda[1] * lambda[1] / S;
  int signalDim = 1;
  // Shares 0.7, 0.2, 0.1 with EPSILON 0.85: 0.7 is below, so the loop adds 0.2 and stops at 0.9,
  // giving signalDim 2 and nNoise 1. The bound on signalDim stops the loop at nSensors when
  // EPSILON is never reached.
  while (share < EPSILON && signalDim < nSensors) {
    signalDim = signalDim + 1;
    share = share + lambda[signalDim] * lambda[signalDim] / S;
  }
  subspace.signalDim = signalDim;
  subspace.nNoise = nSensors - signalDim;
  return subspace;
}

}  // namespace eegscan::baseline
