#include "bem/lu_factorise.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "bem/lu_factorise_wide.h"
#include "bem/multiply_in_pieces.h"
#include "common/blas_lapack.h"
#include "common/interrupt.h"

namespace eegscan {

namespace {

// Wide enough that the trailing update runs at the speed of a matrix
// product; narrow enough for frequent interruption points.
constexpr int kPanel = 256;

}  // namespace

int lu_factorise(double* a, int n, int* pivots) {
  const int lda = std::max(1, n);
  const int one = 1;
  int firstZero = 0;
  auto at = [&](int i, int j) { return a + i + static_cast<std::ptrdiff_t>(j) * lda; };
  for (int j = 0; j < n; j += kPanel) {
    interruption_point();
    const int width = std::min(kPanel, n - j);
    const int height = n - j;
    int info = 0;
    dgetrf_(&height, &width, at(j, j), &lda, pivots + j, &info);
    if (info > 0 && firstZero == 0) firstZero = info + j;
    for (int i = j; i < j + width; ++i) pivots[i] += j;

    // The panel's interchanges on the columns to its left and right.
    const int first = j + 1, last = j + width;
    if (j > 0) dlaswp_(&j, a, &lda, &first, &last, pivots, &one);
    const int right = n - j - width;
    if (right > 0) {
      dlaswp_(&right, at(0, j + width), &lda, &first, &last, pivots, &one);
      // U12 = L11^-1 A12, then A22 -= L21 U12.
      const double unit = 1.0;
      dtrsm_("L", "L", "N", "U", &width, &right, &unit, at(j, j), &lda, at(j, j + width), &lda, 1,
             1, 1, 1);
      multiply_in_pieces(right, right, width, -1.0, at(j + width, j), lda, at(j, j + width), lda,
                         at(j + width, j + width), lda);
    }
  }
  interruption_point();
  return firstZero;
}

double lu_factorise_with_condition(double* a, int n, int* pivots) {
  if (n == 0) return 1.0;
  const double norm = matrix_one_norm(a, n);
  // Allocated before any work, so that running out of memory costs nothing.
  std::vector<double> work(static_cast<std::size_t>(4) * n);
  std::vector<int> iwork(static_cast<std::size_t>(n));
  if (lu_factorise(a, n, pivots) != 0) return 0.0;
  int info = 0;
  double reciprocalCondition = 0.0;
  dgecon_("1", &n, a, &n, &norm, &reciprocalCondition, work.data(), iwork.data(), &info, 1);
  return reciprocalCondition;
}

}  // namespace eegscan
