// SvdOfView: svdcmp for callers that hold their matrices as 0-based views.
//
// svdcmp works on 1-based offset arrays; this adapter owns 1-based scratch of
// one size, copies the view in, runs svdcmp and copies U, w and V out. A copy
// moves doubles unchanged, so the results are svdcmp's to the bit (same
// positions, same signs; see svdcmp.h). The scratch is made once, on
// construction: keep one adapter per thread and reuse it for every matrix.
//
// Inputs (constructor):
//   maxRows  the most rows a matrix will have
//   columns  the number of columns n of every matrix, columns <= maxRows
// Inputs (compute):
//   A  m x n view, columns <= m <= maxRows
// Outputs (compute):
//   U  m x n view, the left singular vectors; may be A itself
//   w  n values, the singular values (unsorted, as svdcmp leaves them)
//   V  n x n view, column k the right singular vector of w[k]
// Errors: those of svdcmp (EegscanError of kind numeric for a matrix holding
// NaN or Inf; U, w and V are then unspecified), and kind failed for a
// matrix of another shape than the constructor's.
//
// Example:
//   SvdOfView svd(nSensors, 3);
//   svd.compute(L, L, w, matrix_view(V, 3, 3));   // L becomes U
#pragma once

#include "common/matrix_view.h"
#include "numeric/offset_arrays.h"

namespace eegscan {

class SvdOfView {
 public:
  SvdOfView(long maxRows, long columns);
  void compute(const MatrixView& A, const MutableMatrixView& U, double* w,
               const MutableMatrixView& V);

 private:
  DMatrix a_;
  DVector w_;
  DMatrix v_;
};

}  // namespace eegscan
