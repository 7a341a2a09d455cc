// LU factorisation with partial pivoting of a dense square matrix, as
// LAPACK's dgetrf computes it, in column panels so that the caller can be
// stopped between them: each step factorises a panel of nb columns (dgetrf),
// applies its row interchanges to the rest of the matrix (dlaswp), and
// updates the trailing columns (dtrsm, dgemm); interruption_point() is
// called on the calling thread after every step, about 60 times for
// N = 15,360, i.e. about once a second on two cores.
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

int lu_factorise(double* a, int n, int* pivots);
