// SymmetricEigenOfView: jacobi and sort_eigen_desc for callers that hold
// their matrices as 0-based views.
//
// Both routines work on 1-based offset arrays; this adapter owns 1-based
// scratch of one order, copies the view in, runs jacobi, sorts the
// eigenvalues into descending order with sort_eigen_desc and copies the
// results out. A copy moves doubles unchanged, so the results are those of
// the two routines to the bit. Unlike jacobi itself it leaves A as it was.
// The scratch is made once, on construction: keep one adapter per thread and
// reuse it.
//
// Inputs (constructor):
//   maxOrder  the largest order n of a matrix
// Inputs (compute):
//   A  n x n view, symmetric, n <= maxOrder; only the diagonal and the
//      strict upper triangle are read
// Outputs (compute):
//   lambda   n values, the eigenvalues from largest to smallest
//   E        n x n view, column k the unit eigenvector of lambda[k]
//   returns  false when jacobi stopped at its sweep limit (the caller then
//            shows jacobi_sweep_limit_notice and goes on with the values)
// Errors: EegscanError of kind failed for a matrix that is not square or
// larger than maxOrder.
//
// Example:
//   SymmetricEigenOfView eigen(3);
//   if (!eigen.compute(matrix_view(M, 3, 3), mu, matrix_view(vectors, 3, 3))) ...
#pragma once

#include "common/matrix_view.h"
#include "numeric/offset_arrays.h"

namespace eegscan {

class SymmetricEigenOfView {
 public:
  explicit SymmetricEigenOfView(long maxOrder);
  bool compute(const MatrixView& A, double* lambda, const MutableMatrixView& E);

 private:
  DMatrix a_;
  DVector d_;
  DMatrix v_;
};

}  // namespace eegscan
