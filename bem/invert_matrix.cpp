#include "bem/invert_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bem/lu_factorise.h"
#include "bem/lu_factorise_wide.h"
#include "bem/multiply_in_pieces.h"
#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"

namespace eegscan {

namespace {

// Columns per block of the inverse: wide enough for the matrix products to
// run near the BLAS library's peak, narrow enough that the work between two
// checks for Ctrl-C stays near a second at N = 15,000 (the products are cut
// further, multiply_in_pieces).
constexpr int kInverseBlock = 128;

const int kOne = 1;
const double kPlusOne = 1.0;
const double kMinusOne = -1.0;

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
  std::vector<int> pivots(static_cast<std::size_t>(n));
  // Allocated before any work, so that running out of memory costs nothing.
  std::vector<double> work(static_cast<std::size_t>(n) * kInverseBlock);
  const double reciprocalCondition = lu_factorise_with_condition(a, n, pivots.data());
  if (!(reciprocalCondition >= minReciprocalCondition)) return reciprocalCondition;

  invert_upper(a, n);
  inverse_from_factors(a, n, pivots.data(), work);
  return reciprocalCondition;
}

void invert_from_factors(double* a, int n, const int* pivots) {
  if (n == 0) return;
  std::vector<double> work(static_cast<std::size_t>(n) * kInverseBlock);
  invert_upper(a, n);
  inverse_from_factors(a, n, pivots, work);
}

void singular_head_matrix(const char* which) {
  throw EegscanError(ErrorKind::singular,
                     std::string(which) +
                         " is singular to working precision; check that the surfaces neither "
                         "touch nor cross");
}

void invert_head_matrix(double* a, int n, const char* which) {
  // Written as !(x >= limit) so that a NaN estimate counts as singular too.
  if (!(invert_matrix(a, n, kMinReciprocalCondition) >= kMinReciprocalCondition)) {
    singular_head_matrix(which);
  }
}

void invert_head_matrix_wide(double* a, int n, const char* which) {
  std::vector<int> pivots(static_cast<std::size_t>(n));
  if (!(lu_factorise_wide_with_condition(a, n, pivots.data()) >= kMinReciprocalCondition)) {
    singular_head_matrix(which);
  }
  invert_from_factors(a, n, pivots.data());
}

}  // namespace eegscan
