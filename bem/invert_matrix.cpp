#include "bem/invert_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/interrupt.h"

// BLAS and LAPACK's Fortran entry points. Each trailing size_t is the hidden
// length of a character argument that gfortran-compiled routines expect.
extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, std::size_t normLength);
void dlaswp_(const int* n, double* a, const int* lda, const int* k1, const int* k2,
             const int* ipiv, const int* incx);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t);
void dtrmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t, std::size_t);
void dtrti2_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info,
             std::size_t, std::size_t);
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
}

namespace {

// Columns per block of the factorisation and of the inverse: wide enough
// for the matrix products to run near the BLAS library's peak, narrow
// enough that the work between two checks for Ctrl-C stays near a second
// at N = 15,000 (the products are cut further, below).
constexpr int kFactorBlock = 256;
constexpr int kInverseBlock = 128;
// Multiply-adds per matrix product between two checks for Ctrl-C.
constexpr double kMultiplyAddsPerPiece = 1e9;

const int kOne = 1;
const double kPlusOne = 1.0;
const double kMinusOne = -1.0;

// The largest column sum of absolute values, the 1-norm dgecon needs of the
// matrix before it is factorised.
double one_norm(const double* a, int n) {
  double largest = 0.0;
  for (std::ptrdiff_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
    largest = std::max(largest, sum);
  }
  return largest;
}

// C (m x n) += alpha * A (m x k) * B (k x n), in pieces of columns of C (or
// of rows, when C has few columns) with a check for Ctrl-C between them.
// Each element of C gets the same products in the same order whichever way
// it is cut, as the BLAS library computes it.
void multiply_in_pieces(int m, int n, int k, double alpha, const double* a, int lda,
                        const double* b, int ldb, double* c, int ldc) {
  if (m <= 0 || n <= 0 || k <= 0) return;
  const double perColumn = static_cast<double>(m) * k;
  const double perRow = static_cast<double>(n) * k;
  if (n >= m) {
    const int step = static_cast<int>(std::max(1.0, std::min<double>(n, kMultiplyAddsPerPiece / perColumn)));
    for (int first = 0; first < n; first += step) {
      const int count = std::min(step, n - first);
      dgemm_("N", "N", &m, &count, &k, &alpha, a, &lda, b + static_cast<std::ptrdiff_t>(first) * ldb,
             &ldb, &kPlusOne, c + static_cast<std::ptrdiff_t>(first) * ldc, &ldc, 1, 1);
      interruption_point();
    }
  } else {
    const int step = static_cast<int>(std::max(1.0, std::min<double>(m, kMultiplyAddsPerPiece / perRow)));
    for (int first = 0; first < m; first += step) {
      const int count = std::min(step, m - first);
      dgemm_("N", "N", &count, &n, &k, &alpha, a + first, &lda, b, &ldb, &kPlusOne, c + first, &ldc,
             1, 1);
      interruption_point();
    }
  }
}

// LU factorisation with partial pivoting, right-looking by blocks of
// columns as LAPACK's dgetrf is, each panel factorised by dgetrf itself.
// Returns LAPACK's info: 0, or the 1-based column of the first zero pivot.
int factorise(double* a, int n, int* pivots) {
  for (int j = 0; j < n; j += kFactorBlock) {
    interruption_point();
    const int width = std::min(kFactorBlock, n - j);
    const int rows = n - j;
    double* panel = a + j + static_cast<std::ptrdiff_t>(j) * n;
    int info = 0;
    dgetrf_(&rows, &width, panel, &n, pivots + j, &info);
    if (info != 0) return info + j;
    for (int i = j; i < j + width; ++i) pivots[i] += j;
    // The panel's row interchanges, on the columns left and right of it.
    const int first = j + 1;
    const int last = j + width;
    dlaswp_(&j, a, &n, &first, &last, pivots, &kOne);
    const int right = n - j - width;
    if (right > 0) {
      double* top = a + j + static_cast<std::ptrdiff_t>(j + width) * n;
      dlaswp_(&right, a + static_cast<std::ptrdiff_t>(j + width) * n, &n, &first, &last, pivots,
              &kOne);
      // U12 = L11^-1 A12, then A22 -= L21 U12.
      dtrsm_("L", "L", "N", "U", &width, &right, &kPlusOne, panel, &n, top, &n, 1, 1, 1, 1);
      multiply_in_pieces(right, right, width, kMinusOne, panel + width, n, top, n, top + width, n);
    }
  }
  return 0;
}

// inv(U) in place of the upper triangle, by blocks as LAPACK's dtrtri.
void invert_upper(double* a, int n) {
  for (int j = 0; j < n; j += kInverseBlock) {
    interruption_point();
    const int width = std::min(kInverseBlock, n - j);
    double* column = a + static_cast<std::ptrdiff_t>(j) * n;
    double* diagonal = column + j;
    // Rows above the diagonal block: inv(U11) * U12 * -inv(U22).
    dtrmm_("L", "U", "N", "N", &j, &width, &kPlusOne, a, &n, column, &n, 1, 1, 1, 1);
    dtrsm_("R", "U", "N", "N", &j, &width, &kMinusOne, diagonal, &n, column, &n, 1, 1, 1, 1);
    int info = 0;
    dtrti2_("U", "N", &width, diagonal, &n, &info, 1, 1);
  }
}

// inv(A) from inv(U) and L, solving inv(A) L = inv(U) by blocks from the
// last, then undoing the column interchanges, as LAPACK's dgetri.
void inverse_from_factors(double* a, int n, const int* pivots, std::vector<double>& work) {
  const int last = ((n - 1) / kInverseBlock) * kInverseBlock;
  for (int j = last; j >= 0; j -= kInverseBlock) {
    interruption_point();
    const int width = std::min(kInverseBlock, n - j);
    // The block's columns of L move to work; zeros take their place.
    for (int jj = j; jj < j + width; ++jj) {
      double* column = a + static_cast<std::ptrdiff_t>(jj) * n;
      double* saved = work.data() + static_cast<std::ptrdiff_t>(jj - j) * n;
      for (int i = jj + 1; i < n; ++i) {
        saved[i] = column[i];
        column[i] = 0.0;
      }
    }
    double* block = a + static_cast<std::ptrdiff_t>(j) * n;
    const int below = n - j - width;
    multiply_in_pieces(n, width, below, kMinusOne, a + static_cast<std::ptrdiff_t>(j + width) * n,
                       n, work.data() + j + width, n, block, n);
    dtrsm_("R", "L", "N", "U", &n, &width, &kPlusOne, work.data() + j, &n, block, &n, 1, 1, 1, 1);
  }
  for (int j = n - 2; j >= 0; --j) {
    const int other = pivots[j] - 1;
    if (other != j) {
      dswap_(&n, a + static_cast<std::ptrdiff_t>(j) * n, &kOne,
             a + static_cast<std::ptrdiff_t>(other) * n, &kOne);
    }
  }
}

}  // namespace

double invert_matrix(double* a, int n, double minReciprocalCondition) {
  if (n == 0) return 1.0;
  const double norm = one_norm(a, n);
  std::vector<int> pivots(static_cast<std::size_t>(n));
  // Allocated before any work, so that running out of memory costs nothing.
  std::vector<double> work(static_cast<std::size_t>(n) * kInverseBlock);
  if (factorise(a, n, pivots.data()) != 0) return 0.0;

  double reciprocalCondition = 0.0;
  {
    std::vector<double> conditionWork(static_cast<std::size_t>(4) * n);
    std::vector<int> iwork(static_cast<std::size_t>(n));
    int info = 0;
    dgecon_("1", &n, a, &n, &norm, &reciprocalCondition, conditionWork.data(), iwork.data(),
            &info, 1);
  }
  if (!(reciprocalCondition >= minReciprocalCondition)) return reciprocalCondition;

  invert_upper(a, n);
  inverse_from_factors(a, n, pivots.data(), work);
  return reciprocalCondition;
}
