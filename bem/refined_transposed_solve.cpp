/*
 * Solves A' X = W with single-precision LU factors and then refines X in double. The first X comes
 * from W rounded to floats. Each round builds the residual W - A' X in double from A's columns,
 * fetched a slab at a time. It stops when every column passes the bound; otherwise it solves a
 * float correction from the rounded residual and adds it to X. A return of 0 tells the caller to
 * solve another way.
 */
#include "bem/refined_transposed_solve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>

#include "common/blas_lapack.h"
#include "common/interrupt.h"

namespace eegscan {

namespace {

// values (n of them) rounded to single precision into out; false when one
// is not finite or too large for a float.
bool to_single(const double* values, std::ptrdiff_t n, float* out) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(std::fabs(values[i]) <= FLT_MAX)) return false;
    out[i] = static_cast<float>(values[i]);
  }
  return true;
}

void solve_single(const float* factors, const int* pivots, int n, int nrhs, float* rhs) {
  int info = 0;
  // The 'T' option solves with the transposed factors, overwriting rhs in place with the solution.
  sgetrs_("T", &n, &nrhs, factors, &n, pivots, rhs, &n, &info, 1);
}

// R = W - A' X, a slab of A's columns (rows of A') at a time.
void residual(const MatrixColumns& columns, long N, long slabColumns, const double* W,
              const double* X, long nE, double* R) {
  // R starts as W. Each slab of A's columns forms rows first .. first+count-1 of A', so dgemm
  // subtracts that block of A' X from the matching rows of R.
  std::copy(W, W + N * nE, R);
  const int n = static_cast<int>(N), nrhs = static_cast<int>(nE);
  const double minusOne = -1.0, one = 1.0;
  for (long first = 0; first < N; first += slabColumns) {
    interruption_point();
    const int count = static_cast<int>(std::min(slabColumns, N - first));
    const double* slab = columns(first, count);
    dgemm_("T", "N", &count, &nrhs, &n, &minusOne, slab, &n, X, &n, &one, R + first, &n, 1, 1);
  }
}

// 1 when every column passes dsgesv's test, 0 when one does not, -1 when a
// value is not finite.
int converged(const double* R, const double* X, long N, long nE, double bound) {
  int verdict = 1;
  for (long e = 0; e < nE; ++e) {
    double largestX = 0.0, largestR = 0.0;
    for (long i = 0; i < N; ++i) {
      largestX = std::max(largestX, std::fabs(X[i + e * N]));
      largestR = std::max(largestR, std::fabs(R[i + e * N]));
    }
    if (!std::isfinite(largestX) || !std::isfinite(largestR)) return -1;
    // Every column is checked: a failing column gives 0 unless a later column holds a non-finite
    // value, which returns -1.
    if (!(largestR <= largestX * bound)) verdict = 0;
  }
  return verdict;
}

}  // namespace

int refined_transposed_solve(const float* factors, const int* pivots, long N, double norm,
                             const double* W, long nE, const MatrixColumns& columns,
                             long slabColumns, int maxRefinements, double* X) {
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(N) * nE;
  // An empty system counts as converged after one residual and leaves X untouched.
  if (size == 0) return 1;
  std::unique_ptr<float[]> single(new float[static_cast<std::size_t>(size)]);
  std::unique_ptr<double[]> R(new double[static_cast<std::size_t>(size)]);
  const int n = static_cast<int>(N), nrhs = static_cast<int>(nE);

  if (!to_single(W, size, single.get())) return 0;
  solve_single(factors, pivots, n, nrhs, single.get());
  std::copy(single.get(), single.get() + size, X);

  // This is dsgesv's bound with eps = 2^-53. For N = 10,000 and a norm of 1, it is about 1.1e-16 *
  // 100 = 1.1e-14 times max|x|.
  const double bound = norm * (DBL_EPSILON / 2) * std::sqrt(static_cast<double>(N));
  for (int round = 1; round <= maxRefinements; ++round) {
    residual(columns, N, slabColumns, W, X, nE, R.get());
    const int verdict = converged(R.get(), X, N, nE, bound);
    if (verdict == 1) return round;
    // The last round only checks its residual, so maxRefinements residuals are made with at most
    // maxRefinements - 1 corrections.
    if (verdict < 0 || round == maxRefinements) return 0;
    if (!to_single(R.get(), size, single.get())) return 0;
    solve_single(factors, pivots, n, nrhs, single.get());
    for (std::ptrdiff_t i = 0; i < size; ++i) X[i] += static_cast<double>(single[i]);
  }
  return 0;
}

}  // namespace eegscan
