/*
 * Adds alpha A B to C with BLAS dgemm in slices of C's columns, or of its rows when C has more
 * rows than columns, and checks for a stop request after each slice. A stop is therefore noticed
 * about every 1e9 multiply-adds.
 */
#include "bem/multiply_in_pieces.h"

#include <algorithm>
#include <cstddef>

#include "common/blas_lapack.h"
#include "common/interrupt.h"

namespace eegscan {

namespace {

// Multiply-adds per matrix product between two checks for Ctrl-C.
constexpr double kMultiplyAddsPerPiece = 1e9;

}  // namespace

void multiply_in_pieces(int m, int n, int k, double alpha, const double* a, int lda,
                        const double* b, int ldb, double* c, int ldc) {
  if (m <= 0 || n <= 0 || k <= 0) return;
  const double one = 1.0;
  const double perColumn = static_cast<double>(m) * k;
  const double perRow = static_cast<double>(n) * k;
  if (n >= m) {
    // This is the number of columns per slice, clamped to 1..n. For example, m = k = 10,000 gives
    // perColumn = 1e8, so each slice has 10 columns.
    const int step =
        static_cast<int>(std::max(1.0, std::min<double>(n, kMultiplyAddsPerPiece / perColumn)));
    for (int first = 0; first < n; first += step) {
      const int count = std::min(step, n - first);
      dgemm_("N", "N", &m, &count, &k, &alpha, a, &lda, b + static_cast<std::ptrdiff_t>(first) * ldb,
             &ldb, &one, c + static_cast<std::ptrdiff_t>(first) * ldc, &ldc, 1, 1);
      interruption_point();
    }
  } else {
    const int step =
        static_cast<int>(std::max(1.0, std::min<double>(m, kMultiplyAddsPerPiece / perRow)));
    for (int first = 0; first < m; first += step) {
      const int count = std::min(step, m - first);
      // In column-major storage a row slice begins at a + first and c + first and keeps the same
      // lda and ldc.
      dgemm_("N", "N", &count, &n, &k, &alpha, a + first, &lda, b, &ldb, &one, c + first, &ldc, 1,
             1);
      interruption_point();
    }
  }
}

}  // namespace eegscan
