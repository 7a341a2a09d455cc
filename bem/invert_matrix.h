// In-place inverse of a dense square matrix: LU factorisation with partial
// pivoting and a 1-norm condition estimate (lu_factorise_with_condition),
// and the inverse
// from the factors. The factorisation and the inverse run by blocks of
// columns as LAPACK's dgetrf, dtrtri and dgetri do, on BLAS matrix products
// (and dgetrf on each panel), so that a Ctrl-C is noticed between blocks: a
// few tenths of a second apart at N = 15,000, where LAPACK's own routines
// would run for minutes without a check. As accurate as those routines
// (the same algorithms; the roundings differ in the last bits); about as
// fast (measured in bench/bem_matrices_bench.cpp).
//
// Inputs:
//   a        n x n doubles, column-major
//   n        order (>= 0)
//   minReciprocalCondition
//            the smallest estimated reciprocal condition number (1-norm)
//            accepted; below it the matrix counts as singular
// Outputs:
//   a        the inverse, when the returned value is at least
//            minReciprocalCondition; otherwise the LU factors, not a result
//   returns  the reciprocal condition estimate, 0.0 for a matrix with an
//            exactly zero pivot, 1.0 for n = 0
//
// Throws std::bad_alloc when the pivot or work arrays (n ints, 128 n
// doubles) cannot be obtained, before any work; EegscanError(interrupted)
// when the user stops the call (a then holds no result).
#pragma once

namespace eegscan {

double invert_matrix(double* a, int n, double minReciprocalCondition);

// The inverse from LU factors that a caller made (any factorisation with
// dgetrf's layout: L unit lower, U upper, 1-based row interchanges), by the
// same blocks as invert_matrix and with its checks for Ctrl-C.
//
// Inputs:
//   a        n x n factors, column-major; pivots: n row interchanges
// Outputs:
//   a        the inverse
// Throws std::bad_alloc (128 n doubles of work) before any work;
// EegscanError(interrupted) as invert_matrix.
void invert_from_factors(double* a, int n, const int* pivots);

// The matrices of a BEM head: below this estimated reciprocal condition
// number an inverse keeps fewer than about four significant digits, and the
// mesh, not the arithmetic, is at fault.
constexpr double kMinReciprocalCondition = 1e-12;

// Throws EegscanError(singular) for the matrix `which` ("the matrix B3") of
// a head, with the hint that its surfaces touch or cross.
[[noreturn]] void singular_head_matrix(const char* which);

// invert_matrix with kMinReciprocalCondition; singular_head_matrix(which)
// below it.
void invert_head_matrix(double* a, int n, const char* which);

// The same from lu_factorise_wide's factors and condition estimate (dgetrf
// in wide panels; bem_head's B3), then invert_from_factors: not
// invert_matrix's bits, whose factorisation bem_matrices keeps. Throws
// std::bad_alloc for the pivots (n ints) before any work.
void invert_head_matrix_wide(double* a, int n, const char* which);

}  // namespace eegscan
