// sum_of_squares: the sum of (scale x[k])^2 over count values, 4 kLanes
// partial sums, then the lanes and the remainder in a fixed order.
// For norms that checks and explained variances compare, not for the grid
// scans' doubles (the order of the additions is not the scalar one).
//
// Inputs:
//   x       count values
//   scale   a factor applied before squaring (a power of two: exact)
// Outputs:
//   the sum
#pragma once

namespace eegscan {

double sum_of_squares(const double* x, long count, double scale = 1.0);

}  // namespace eegscan
