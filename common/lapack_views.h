// LAPACK on 0-based matrix views, with the workspace handled once:
// with_lapack_workspace runs a routine first as a workspace query
// (lwork = -1: the routine writes the workspace it wants into work[0]),
// then with a workspace of that size. Callers no longer repeat that dance.
//
// lapack_symmetric_eigen(a, values, vectors)   dsyev
//   a       n x n view; its upper triangle is read. Overwritten: with
//           vectors, by the orthonormal eigenvectors (column k belongs to
//           values[k]); otherwise destroyed
//   values  n eigenvalues, ascending
// lapack_thin_svd(a, sigma, left, rightT)       dgesvd('S', 'S')
//   a       m x n view, destroyed; k = min(m, n)
//   sigma   k singular values, descending
//   left    m x k left singular vectors; rightT k x n right ones, transposed
// lapack_least_squares(a, b)                    dgels('N')
//   a       m x n view of full rank, m >= n, overwritten by its QR factors
//   b       m x nRight view; overwritten, its first n rows the solution
//
// Each returns LAPACK's info: 0 on success, > 0 when the routine did not
// converge (eigen, SVD) or a is rank deficient (least squares). Views may
// have any leading dimension >= rows; sizes are LAPACK's 32-bit ints.
// Inline, so that only the libraries that call them link LAPACK.
#pragma once

#include <algorithm>
#include <vector>

#include "common/blas_lapack.h"
#include "common/matrix_view.h"

namespace eegscan {

// call(work, lwork, info) with the routine's other arguments bound.
template <class Call>
int with_lapack_workspace(Call&& call) {
  int info = 0, lwork = -1;
  double optimal = 0.0;
  call(&optimal, &lwork, &info);
  if (info != 0) return info;  // an argument the routine refuses
  lwork = std::max(1, static_cast<int>(optimal));
  std::vector<double> work(static_cast<std::size_t>(lwork));
  call(work.data(), &lwork, &info);
  return info;
}

// LAPACK's leading dimension of a view: at least 1, as every routine asks.
inline int lapack_leading_dimension(const BasicMatrixView<double>& a) {
  return static_cast<int>(std::max(1L, a.leadingDimension));
}

inline int lapack_symmetric_eigen(const MutableMatrixView& a, double* values, bool vectors) {
  const int n = static_cast<int>(a.rows), lda = lapack_leading_dimension(a);
  const char* job = vectors ? "V" : "N";
  return with_lapack_workspace([&](double* work, const int* lwork, int* info) {
    dsyev_(job, "U", &n, a.data, &lda, values, work, lwork, info, 1, 1);
  });
}

inline int lapack_thin_svd(const MutableMatrixView& a, double* sigma, const MutableMatrixView& left,
                           const MutableMatrixView& rightT) {
  const int m = static_cast<int>(a.rows), n = static_cast<int>(a.columns);
  const int lda = lapack_leading_dimension(a), ldu = lapack_leading_dimension(left),
            ldvt = lapack_leading_dimension(rightT);
  return with_lapack_workspace([&](double* work, const int* lwork, int* info) {
    dgesvd_("S", "S", &m, &n, a.data, &lda, sigma, left.data, &ldu, rightT.data, &ldvt, work,
            lwork, info, 1, 1);
  });
}

inline int lapack_least_squares(const MutableMatrixView& a, const MutableMatrixView& b) {
  const int m = static_cast<int>(a.rows), n = static_cast<int>(a.columns);
  const int nRight = static_cast<int>(b.columns);
  const int lda = lapack_leading_dimension(a), ldb = lapack_leading_dimension(b);
  return with_lapack_workspace([&](double* work, const int* lwork, int* info) {
    dgels_("N", &m, &n, &nRight, a.data, &lda, b.data, &ldb, work, lwork, info, 1);
  });
}

}  // namespace eegscan
