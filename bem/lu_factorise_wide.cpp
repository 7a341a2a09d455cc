#include "bem/lu_factorise_wide.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/blas_lapack.h"
#include "common/interrupt.h"

// LAPACK's reverse-communication 1-norm estimators (the ones dgecon and
// sgecon use), declared here as the Fortran library exports them: only this
// estimate calls them.
extern "C" {
void dlacn2_(const int* n, double* v, double* x, int* isgn, double* est, int* kase, int* isave);
void slacn2_(const int* n, float* v, float* x, int* isgn, float* est, int* kase, int* isave);
}

namespace eegscan {

namespace {

// The BLAS and LAPACK routines of one precision, so that the factorisation
// and the estimate are written once for double and float.
template <typename T>
struct Lapack;

template <>
struct Lapack<double> {
  static void getrf(const int* m, const int* n, double* a, const int* lda, int* p, int* info) {
    dgetrf_(m, n, a, lda, p, info);
  }
  static void laswp(const int* n, double* a, const int* lda, const int* k1, const int* k2,
                    const int* p, const int* inc) {
    dlaswp_(n, a, lda, k1, k2, p, inc);
  }
  static void trsm(const int* m, const int* n, const double* alpha, const double* a, const int* lda,
                   double* b, const int* ldb) {
    dtrsm_("L", "L", "N", "U", m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
  }
  static void gemm(const int* m, const int* n, const int* k, const double* alpha, const double* a,
                   const int* lda, const double* b, const int* ldb, const double* beta, double* c,
                   const int* ldc) {
    dgemm_("N", "N", m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
  }
  static void getrs(const char* trans, const int* n, const double* a, const int* p, double* x) {
    const int one = 1;
    int info = 0;
    dgetrs_(trans, n, &one, a, n, p, x, n, &info, 1);
  }
  static void lacn2(const int* n, double* v, double* x, int* signs, double* est, int* kase,
                    int* state) {
    dlacn2_(n, v, x, signs, est, kase, state);
  }
};

template <>
struct Lapack<float> {
  static void getrf(const int* m, const int* n, float* a, const int* lda, int* p, int* info) {
    sgetrf_(m, n, a, lda, p, info);
  }
  static void laswp(const int* n, float* a, const int* lda, const int* k1, const int* k2,
                    const int* p, const int* inc) {
    slaswp_(n, a, lda, k1, k2, p, inc);
  }
  static void trsm(const int* m, const int* n, const float* alpha, const float* a, const int* lda,
                   float* b, const int* ldb) {
    strsm_("L", "L", "N", "U", m, n, alpha, a, lda, b, ldb, 1, 1, 1, 1);
  }
  static void gemm(const int* m, const int* n, const int* k, const float* alpha, const float* a,
                   const int* lda, const float* b, const int* ldb, const float* beta, float* c,
                   const int* ldc) {
    sgemm_("N", "N", m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
  }
  static void getrs(const char* trans, const int* n, const float* a, const int* p, float* x) {
    const int one = 1;
    int info = 0;
    sgetrs_(trans, n, &one, a, n, p, x, n, &info, 1);
  }
  static void lacn2(const int* n, float* v, float* x, int* signs, float* est, int* kase,
                    int* state) {
    slacn2_(n, v, x, signs, est, kase, state);
  }
};

// Below this a panel's LU and the update's products lose their speed to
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

template <typename T>
int factorise_wide(T* a, int n, int* pivots, double multiplyAddsPerStep) {
  using L = Lapack<T>;
  const int lda = std::max(1, n);
  const int one = 1;
  const T plusOne = 1, minusOne = -1;
  int firstZero = 0;
  auto at = [&](int i, int j) { return a + i + static_cast<std::ptrdiff_t>(j) * lda; };
  for (int j = 0; j < n;) {
    interruption_point();
    // The panel's LU costs about height x width^2 multiply-adds.
    const int height = n - j;
    const int width = clamp_width(std::sqrt(multiplyAddsPerStep / height), height);
    int info = 0;
    L::getrf(&height, &width, at(j, j), &lda, pivots + j, &info);
    if (info > 0 && firstZero == 0) firstZero = info + j;
    for (int i = j; i < j + width; ++i) pivots[i] += j;

    // The panel's interchanges on the columns to its left and right.
    const int first = j + 1, last = j + width;
    if (j > 0) L::laswp(&j, a, &lda, &first, &last, pivots, &one);
    const int next = j + width;
    const int right = n - next;
    if (right > 0) {
      L::laswp(&right, at(0, next), &lda, &first, &last, pivots, &one);
      // U12 = L11^-1 A12, then A22 -= L21 U12, by square tiles of A22 (each
      // tile's product costs tile^2 x width multiply-adds), a slab of
      // columns at a time.
      const int tile = clamp_width(std::sqrt(multiplyAddsPerStep / width), right);
      for (int column = next; column < n; column += tile) {
        const int columns = std::min(tile, n - column);
        interruption_point();
        L::trsm(&width, &columns, &plusOne, at(j, j), &lda, at(j, column), &lda);
        for (int row = next; row < n; row += tile) {
          const int rows = std::min(tile, n - row);
          interruption_point();
          L::gemm(&rows, &columns, &width, &minusOne, at(row, j), &lda, at(j, column), &lda,
                  &plusOne, at(row, column), &lda);
        }
      }
    }
    j = next;
  }
  interruption_point();
  return firstZero;
}

// The estimate's work arrays (2 n values, n ints).
template <typename T>
struct ConditionWork {
  explicit ConditionWork(int n)
      : v(static_cast<std::size_t>(n)),
        x(static_cast<std::size_t>(n)),
        signs(static_cast<std::size_t>(n)) {}
  std::vector<T> v, x;
  std::vector<int> signs;
};

template <typename T>
double reciprocal_condition(const T* factors, int n, const int* pivots, double norm,
                            ConditionWork<T>& work) {
  if (n == 0) return 1.0;
  // lacn2 asks for x := A^-1 x (kase 1) or A^-T x (kase 2) until it has
  // its estimate of the 1-norm of A^-1, as in dgecon and sgecon.
  T inverseNorm = 0;
  int kase = 0, state[3] = {0, 0, 0};
  for (;;) {
    Lapack<T>::lacn2(&n, work.v.data(), work.x.data(), work.signs.data(), &inverseNorm, &kase,
                     state);
    if (kase == 0) break;
    Lapack<T>::getrs(kase == 1 ? "N" : "T", &n, factors, pivots, work.x.data());
  }
  if (norm == 0.0) return 0.0;
  return inverseNorm == 0 ? 0.0 : (1.0 / static_cast<double>(inverseNorm)) / norm;
}

}  // namespace

int lu_factorise_wide(double* a, int n, int* pivots, double multiplyAddsPerStep) {
  return factorise_wide(a, n, pivots, multiplyAddsPerStep);
}

int lu_factorise_wide(float* a, int n, int* pivots, double multiplyAddsPerStep) {
  return factorise_wide(a, n, pivots, multiplyAddsPerStep);
}

double matrix_one_norm(const double* a, int n) { return one_norm(a, n); }

double lu_reciprocal_condition(const double* factors, int n, const int* pivots, double norm) {
  ConditionWork<double> work(n);
  return reciprocal_condition(factors, n, pivots, norm, work);
}

double lu_reciprocal_condition(const float* factors, int n, const int* pivots, double norm) {
  ConditionWork<float> work(n);
  return reciprocal_condition(factors, n, pivots, norm, work);
}

double lu_factorise_wide_with_condition(double* a, int n, int* pivots) {
  if (n == 0) return 1.0;
  const double norm = one_norm(a, n);
  // Allocated before any work, so that running out of memory costs nothing.
  ConditionWork<double> work(n);
  if (lu_factorise_wide(a, n, pivots) != 0) return 0.0;
  return reciprocal_condition(a, n, pivots, norm, work);
}

}  // namespace eegscan
