// LU factorisation with partial pivoting of a dense square matrix, as
// LAPACK's dgetrf computes it, in column panels so that the caller can be
// stopped between them: each step factorises a panel of 256 columns
// (dgetrf), applies its row interchanges to the rest of the matrix (dlaswp),
// and updates the trailing columns (dtrsm, then dgemm in pieces,
// multiply_in_pieces); interruption_point() is called on the calling thread
// before every step and between the pieces, under a second apart at
// N = 15,360 on two cores.
//
// Inputs:
//   a       n x n doubles, column-major, leading dimension n
//   n       order (>= 0)
// Outputs:
//   a       the factors L (unit lower, below the diagonal) and U
//   pivots  n 1-based row interchanges, as dgetrf returns them
//   returns 0, or the 1-based index of the first exactly zero pivot (the
//           factors are then complete but singular)
//
// Throws EegscanError(interrupted) between panels when a stop is requested;
// a is then partly factorised and of no further use.
#pragma once

namespace eegscan {

int lu_factorise(double* a, int n, int* pivots);

// The same factorisation, then LAPACK's estimate of the reciprocal condition
// number in the 1-norm from the factors (dgecon).
//
// Outputs:
//   a, pivots  as lu_factorise
//   returns    the estimate; 0.0 when a pivot is exactly zero, 1.0 for n = 0
// Throws std::bad_alloc when the estimate's work arrays (4 n doubles, n
// ints) cannot be obtained, before any work; EegscanError(interrupted) as
// lu_factorise.
double lu_factorise_with_condition(double* a, int n, int* pivots);

}  // namespace eegscan
