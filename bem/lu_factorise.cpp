#include "bem/lu_factorise.h"

#include <algorithm>
#include <cstddef>

#include "bem/blas_routines.h"
#include "common/interrupt.h"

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
      const double unit = 1.0;
      dtrsm_("L", "L", "N", "U", &width, &right, &unit, at(j, j), &lda, at(j, j + width), &lda, 1,
             1, 1, 1);
      multiply_matrices(right, right, width, -1.0, at(j + width, j), lda, at(j, j + width), lda,
                        1.0, at(j + width, j + width), lda);
    }
    interruption_point();
  }
  return firstZero;
}
