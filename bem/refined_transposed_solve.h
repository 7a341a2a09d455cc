// X = A'^-1 W from single-precision LU factors of A, refined in double
// (mixed-precision iterative refinement, the scheme of LAPACK's dsgesv, for
// the transposed system): X from the single factors, then until every
// column of the residual R = W - A' X (in double, from A's own columns) is
// below sqrt(N) eps ||A||_1 ||x||_inf (eps = 2^-53, dsgesv's test), X +=
// the correction solved from R with the single factors. Each round gains
// about -log10(cond(A) * 6e-8) digits; for A's condition number up to about
// 1e5 the result is as accurate as a solve with double factors.
//
// Inputs:
//   factors, pivots  lu_factorise_wide(float*) of A (N x N), pivots 1-based
//   N, norm          the order and ||A||_1 (of A in double)
//   W                N x nE right-hand sides, column-major
//   columns          columns(first, count): A's columns first ..
//                    first + count - 1 in double (N x count, leading
//                    dimension N), valid until the next call
//   slabColumns      the count asked for at a time (> 0)
//   maxRefinements   residuals to try before giving up (>= 1)
// Outputs:
//   X         N x nE
//   returns   the number of residuals made (>= 1) when X passed the test;
//             0 when it did not within maxRefinements, or a residual or
//             right-hand side did not fit single precision, or a value was
//             not finite: X is then of no use, and the caller solves with
//             double factors.
//
// Throws EegscanError(interrupted) between residuals and from `columns`;
// std::bad_alloc for the work arrays (N nE floats and doubles).
#pragma once

#include <functional>

namespace eegscan {

using MatrixColumns = std::function<const double*(long first, long count)>;

int refined_transposed_solve(const float* factors, const int* pivots, long N, double norm,
                             const double* W, long nE, const MatrixColumns& columns,
                             long slabColumns, int maxRefinements, double* X);

}  // namespace eegscan
