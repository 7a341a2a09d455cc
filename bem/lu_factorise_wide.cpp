#include "bem/lu_factorise_wide.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/blas_lapack.h"
#include "common/interrupt.h"

// LAPACK's reverse-communication 1-norm estimator (the one dgecon uses),
// declared here as the Fortran library exports it: only this estimate
// calls it.
extern "C" void dlacn2_(const int* n, double* v, double* x, int* isgn, double* est, int* kase,
                        int* isave);

namespace eegscan {

namespace {

// Below this a panel's dgetrf and the update's products lose their speed to
// overheads; it also keeps the number of steps small when the work per step
// is set very low (the tests).
constexpr int kMinPanel = 32;

int clamp_width(double width, int limit) {
  if (!(width < limit)) return limit;
  return std::max(std::min(kMinPanel, limit), static_cast<int>(width));
}

// The largest column sum of absolute values, the 1-norm of the matrix
// before it is factorised.
double one_norm(const double* a, int n) {
  double largest = 0.0;
  for (std::ptrdiff_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
    largest = std::max(largest, sum);
  }
  return largest;
}

}  // namespace

int lu_factorise_wide(double* a, int n, int* pivots, double multiplyAddsPerStep) {
  const int lda = std::max(1, n);
  const int one = 1;
  const double plusOne = 1.0, minusOne = -1.0;
  int firstZero = 0;
  auto at = [&](int i, int j) { return a + i + static_cast<std::ptrdiff_t>(j) * lda; };
  for (int j = 0; j < n;) {
    interruption_point();
    // The panel's LU costs about height x width^2 multiply-adds.
    const int height = n - j;
    const int width = clamp_width(std::sqrt(multiplyAddsPerStep / height), height);
    int info = 0;
    dgetrf_(&height, &width, at(j, j), &lda, pivots + j, &info);
    if (info > 0 && firstZero == 0) firstZero = info + j;
    for (int i = j; i < j + width; ++i) pivots[i] += j;

    // The panel's interchanges on the columns to its left and right.
    const int first = j + 1, last = j + width;
    if (j > 0) dlaswp_(&j, a, &lda, &first, &last, pivots, &one);
    const int next = j + width;
    const int right = n - next;
    if (right > 0) {
      dlaswp_(&right, at(0, next), &lda, &first, &last, pivots, &one);
      // U12 = L11^-1 A12, then A22 -= L21 U12, by square tiles of A22 (each
      // tile's product costs tile^2 x width multiply-adds), a slab of
      // columns at a time.
      const int tile = clamp_width(std::sqrt(multiplyAddsPerStep / width), right);
      for (int column = next; column < n; column += tile) {
        const int columns = std::min(tile, n - column);
        interruption_point();
        dtrsm_("L", "L", "N", "U", &width, &columns, &plusOne, at(j, j), &lda, at(j, column), &lda,
               1, 1, 1, 1);
        for (int row = next; row < n; row += tile) {
          const int rows = std::min(tile, n - row);
          interruption_point();
          dgemm_("N", "N", &rows, &columns, &width, &minusOne, at(row, j), &lda, at(j, column),
                 &lda, &plusOne, at(row, column), &lda, 1, 1);
        }
      }
    }
    j = next;
  }
  interruption_point();
  return firstZero;
}

namespace {

// The estimate's work arrays (2 n doubles, n ints).
struct ConditionWork {
  explicit ConditionWork(int n)
      : v(static_cast<std::size_t>(n)),
        x(static_cast<std::size_t>(n)),
        signs(static_cast<std::size_t>(n)) {}
  std::vector<double> v, x;
  std::vector<int> signs;
};

double reciprocal_condition(const double* factors, int n, const int* pivots, double norm,
                            ConditionWork& work) {
  if (n == 0) return 1.0;
  // dlacn2 asks for x := A^-1 x (kase 1) or A^-T x (kase 2) until it has
  // its estimate of the 1-norm of A^-1, as in dgecon.
  double inverseNorm = 0.0;
  int kase = 0, state[3] = {0, 0, 0};
  const int one = 1;
  for (;;) {
    dlacn2_(&n, work.v.data(), work.x.data(), work.signs.data(), &inverseNorm, &kase, state);
    if (kase == 0) break;
    int info = 0;
    dgetrs_(kase == 1 ? "N" : "T", &n, &one, factors, &n, pivots, work.x.data(), &n, &info, 1);
  }
  if (norm == 0.0) return 0.0;
  return inverseNorm == 0.0 ? 0.0 : (1.0 / inverseNorm) / norm;
}

}  // namespace

double matrix_one_norm(const double* a, int n) { return one_norm(a, n); }

double lu_reciprocal_condition(const double* factors, int n, const int* pivots, double norm) {
  ConditionWork work(n);
  return reciprocal_condition(factors, n, pivots, norm, work);
}

double lu_factorise_wide_with_condition(double* a, int n, int* pivots) {
  if (n == 0) return 1.0;
  const double norm = one_norm(a, n);
  // Allocated before any work, so that running out of memory costs nothing.
  ConditionWork work(n);
  if (lu_factorise_wide(a, n, pivots) != 0) return 0.0;
  return reciprocal_condition(a, n, pivots, norm, work);
}

}  // namespace eegscan
