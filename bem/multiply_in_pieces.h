// multiply_in_pieces: C (m x n) += alpha * A (m x k) * B (k x n) on
// column-major matrices, as BLAS dgemm computes it, in pieces of columns of
// C (or of rows, when C has few columns) with interruption_point() between
// them, so that a Ctrl-C is noticed about every 1e9 multiply-adds. Each
// element of C gets the same products in the same order whichever way it is
// cut.
//
// Throws EegscanError(interrupted) between pieces when a stop is requested;
// C is then partly updated.
#pragma once

namespace eegscan {

void multiply_in_pieces(int m, int n, int k, double alpha, const double* a, int lda,
                        const double* b, int ldb, double* c, int ldc);

}  // namespace eegscan
