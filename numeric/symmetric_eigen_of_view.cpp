/*
 * Copies a square 0-based view into 1-based scratch that the constructor sizes once, runs jacobi
 * on the copy, sorts the eigenpairs into descending order and copies them out to lambda and E. The
 * caller's view is only read, and jacobi's convergence flag is returned unchanged.
 */
#include "numeric/symmetric_eigen_of_view.h"

#include "common/error_kind.h"
#include "numeric/jacobi.h"
#include "numeric/sort_eigen_desc.h"

namespace eegscan {

SymmetricEigenOfView::SymmetricEigenOfView(long maxOrder)
    : a_(1, static_cast<int>(maxOrder), 1, static_cast<int>(maxOrder)),
      d_(1, static_cast<int>(maxOrder)),
      v_(1, static_cast<int>(maxOrder), 1, static_cast<int>(maxOrder)) {}

bool SymmetricEigenOfView::compute(const MatrixView& A, double* lambda,
                                   const MutableMatrixView& E) {
  // A matrix beyond the scratch would be written past its end.
  if (A.rows > a_.row_high() || A.columns != A.rows) {
    throw EegscanError(ErrorKind::failed, "a matrix larger than the eigensolver's scratch");
  }
  const int n = static_cast<int>(A.rows);
  double** a = a_.get();
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) a[i + 1][j + 1] = A(i, j);
  }
  double** v = v_.get();
  int rotations = 0;
  const bool converged = jacobi(a, n, d_.get(), v, &rotations);
  // Sorting before the copy-out makes lambda[0] the largest eigenvalue, while column j of E still
  // belongs to lambda[j].
  sort_eigen_desc(d_.get(), v, n);
  for (int j = 0; j < n; ++j) {
    lambda[j] = d_[j + 1];
    for (int i = 0; i < n; ++i) E(i, j) = v[i + 1][j + 1];
  }
  return converged;
}

}  // namespace eegscan
