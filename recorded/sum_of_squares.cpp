/*
 * Sums squared, scaled values in SIMD lanes with four running sums.
 */
#include "recorded/sum_of_squares.h"

#include "common/simd.h"

namespace eegscan {

EEGSCAN_SIMD_CLONES
double sum_of_squares(const double* x, long count, double scale) {
  // Four independent sums keep the adder busy.
  Lanes sums[4];
  for (Lanes& sum : sums) sum = LANES_BROADCAST(0.0);
  long k = 0;
  // With kLanes 4 and a count of 37, this loop covers 32 values, the single-lane loop covers 4 and
  // the scalar tail covers the last one.
  for (; k + 4 * kLanes <= count; k += 4 * kLanes) {
    for (int s = 0; s < 4; ++s) {
      const Lanes v = LANES_LOAD(x + k + s * kLanes) * scale;
      sums[s] = sums[s] + v * v;
    }
  }
  for (; k + kLanes <= count; k += kLanes) {
    const Lanes v = LANES_LOAD(x + k) * scale;
    sums[0] = sums[0] + v * v;
  }
  double lanes[kLanes];
  LANES_STORE(lanes, (sums[0] + sums[1]) + (sums[2] + sums[3]));
  double result = 0.0;
  for (double value : lanes) result += value;
  for (; k < count; ++k) result += (scale * x[k]) * (scale * x[k]);
  return result;
}

}  // namespace eegscan
