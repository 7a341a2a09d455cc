// safe_scale: the power of two that brings values of any finite size into
// the range the scans of recorded data square and square again without
// overflow or underflow.
//
// The signal subspace sums squared samples into a covariance and then squares
// its eigenvalues: data whose largest magnitude is near 1e80 overflow, near
// 1e-80 lose every digit to underflow. Inside [2^-100, 2^100] the fourth
// power of the largest value, times any sample and electrode count a call can
// hold, stays well inside the doubles, so values there are used as given
// (their bits unchanged). Outside it the values are multiplied by a power of
// two (exact, so only the exponent changes) that brings the largest into
// [0.5, 1); MUSIC maps, subspace correlations and explained variances do not
// depend on that factor, and results with a unit (moments, eigenvalues) are
// divided by it again.
//
// Inputs:
//   largest  the largest magnitude among the values (>= 0)
//   power    1 for values, 2 for squared values (a covariance): the factor
//            returned is then a power of four, whose square root is exact
// Outputs:
//   the factor to multiply by: 1 inside the safe range, for 0 and for a
//   non-finite value
#pragma once

namespace eegscan {

double safe_scale(double largest, int power = 1);

}  // namespace eegscan
