// LU factorisation with partial pivoting of a dense square matrix, as
// LAPACK's dgetrf computes it, in steps of bounded work so that the caller
// can be stopped between them, at the speed of one dgetrf call.
//
// Right-looking by column panels: each panel is factorised by dgetrf (the
// BLAS library's own blocked, threaded LU), its row interchanges are applied
// to the columns on both sides (dlaswp), and the trailing matrix is updated
// (dtrsm, then dgemm) in square tiles. A panel is as wide as the step's work
// allows for its height (about sqrt(multiplyAddsPerStep / height) columns:
// 800 at N = 15,360 with the default, the whole matrix below N of about
// 2,000) and a tile as large, so that every BLAS call works on blocks wide
// enough to run near the speed of a matrix product. lu_factorise's fixed
// panels of 256 columns spend longer in the slower panel factorisation and
// repack the update's operands for every thin piece.
//
// interruption_point() is called on the calling thread before every panel
// and every tile: about every 1e10 multiply-adds with the default, a few
// tenths of a second on two cores.
//
// Inputs:
//   a                    n x n doubles, column-major, leading dimension n
//   n                    order (>= 0)
//   multiplyAddsPerStep  the work of one step between two checks for Ctrl-C
//                        (> 0); panels are at least 32 columns wide whatever
//                        it says
// Outputs:
//   a       the factors L (unit lower, below the diagonal) and U
//   pivots  n 1-based row interchanges, as dgetrf returns them
//   returns 0, or the 1-based index of the first exactly zero pivot (the
//           factors are then complete but singular)
//
// The factors agree with dgetrf's to rounding (the same pivots on matrices
// whose pivot choices are not ties); they are not bem_matrices' factors
// (lu_factorise), whose bits are kept.
//
// Throws EegscanError(interrupted) between steps when a stop is requested;
// a is then partly factorised and of no further use.
#pragma once

namespace eegscan {

constexpr double kWideLuMultiplyAddsPerStep = 1e10;

int lu_factorise_wide(double* a, int n, int* pivots,
                      double multiplyAddsPerStep = kWideLuMultiplyAddsPerStep);

// The same steps in single precision (sgetrf, strsm, sgemm: about half the
// time of the double factorisation here), for a solve refined in double
// (refined_transposed_solve.h).
// Its steps are twice as large by default: single-precision products run
// at twice the rate, so the time between two checks for Ctrl-C is the same.
constexpr double kWideSingleLuMultiplyAddsPerStep = 2 * kWideLuMultiplyAddsPerStep;
int lu_factorise_wide(float* a, int n, int* pivots,
                      double multiplyAddsPerStep = kWideSingleLuMultiplyAddsPerStep);

// The same factorisation, then the estimate of the reciprocal condition
// number in the 1-norm that LAPACK's dgecon makes (Hager and Higham's
// estimator, dlacn2) with the solves done by dgetrs on the factors: dgecon's
// own solves (dlatrs) guard against overflow at a pass over the factors each
// and run about 1.7 times longer, a tenth of the factorisation at N = 3,840.
// A solve that overflows gives an infinite or NaN estimate of the inverse's
// norm, so 0 or NaN here: refused as singular all the same.
//
// Outputs:
//   a, pivots  as lu_factorise_wide
//   returns    the estimate; 0.0 when a pivot is exactly zero, 1.0 for n = 0
// Throws std::bad_alloc when the estimate's work arrays (2 n doubles, n
// ints) cannot be obtained, before any work; EegscanError(interrupted) as
// lu_factorise_wide.
double lu_factorise_wide_with_condition(double* a, int n, int* pivots);

// Its two halves, for the benchmark that times them: the 1-norm of an
// n x n column-major matrix (its largest column sum of absolute values),
// and the
// estimate on the factors and pivots of lu_factorise_wide or dgetrf of a
// matrix whose 1-norm is `norm` (1.0 for n = 0). Throws std::bad_alloc when
// its work arrays (2 n doubles, n ints) cannot be obtained.
double matrix_one_norm(const double* a, int n);
double lu_reciprocal_condition(const double* factors, int n, const int* pivots, double norm);

// The estimate on single-precision factors (slacn2, sgetrs): that of the
// matrix rounded to single precision, so it cannot tell a reciprocal
// condition number much below 1e-7 from a smaller one.
double lu_reciprocal_condition(const float* factors, int n, const int* pivots, double norm);

}  // namespace eegscan
