/*
 * Wraps svdcmp for zero-based matrix views. The constructor sizes 1-based scratch once, for at
 * most maxRows rows and exactly the given column count. Each compute then copies A in, decomposes
 * it in place and copies U, w and V out, so one object can serve many matrices of that width.
 */
#include "numeric/svd_of_view.h"

#include "common/error_kind.h"
#include "numeric/svdcmp.h"

namespace eegscan {

SvdOfView::SvdOfView(long maxRows, long columns)
    : a_(1, static_cast<int>(maxRows), 1, static_cast<int>(columns)),
      w_(1, static_cast<int>(columns)),
      v_(1, static_cast<int>(columns), 1, static_cast<int>(columns)) {}

void SvdOfView::compute(const MatrixView& A, const MutableMatrixView& U, double* w,
                        const MutableMatrixView& V) {
  // A matrix beyond the scratch would be written past its end.
  if (A.rows > a_.row_high() || A.columns != a_.col_high()) {
    // The scratch allows fewer rows than maxRows but needs exactly the column count it was built
    // with.
    throw EegscanError(ErrorKind::failed, "a matrix larger than the decomposition's scratch");
  }
  const int m = static_cast<int>(A.rows), n = static_cast<int>(A.columns);
  double** a = a_.get();
  for (int j = 0; j < n; ++j) {
    // Element (i, j) of the view lands at [i+1][j+1] in the 1-based scratch.
    for (int i = 0; i < m; ++i) a[i + 1][j + 1] = A(i, j);
  }
  double** v = v_.get();
  svdcmp(a, m, n, w_.get(), v);
  for (int j = 0; j < n; ++j) {
    w[j] = w_[j + 1];
    // svdcmp leaves U in a, over the copy of A, so U is read back from the same scratch.
    for (int i = 0; i < m; ++i) U(i, j) = a[i + 1][j + 1];
    for (int i = 0; i < n; ++i) V(i, j) = v[i + 1][j + 1];
  }
}

}  // namespace eegscan
