// profile_series_block: the two Legendre sums of one source at a block of
// kProfileBlockSensors sensors,
//   radial[k]     = sum_{n=1..N} w[n] P_n(x[k])
//   tangential[k] = sum_{n=1..N} u[n] P_n'(x[k])
// by the upward recurrences
//   P_{n+1} = (2n+1)/(n+1) x P_n - n/(n+1) P_{n-1},  P'_{n+1} = P'_{n-1} + (2n+1) P_n.
// The sine of the angle never appears (the tangential part is rebuilt from
// the sensor's direction), so there is no pole case.
//
// Fused multiply-add and the widest vectors the machine has (chosen when
// first called); the sums agree with plain double arithmetic to rounding.
//
// Inputs:
//   tables  nextRatio[n] = (2n+1)/(n+1), prevRatio[n] = n/(n+1),
//           twoNPlusOne[n] = 2n+1, for n = 1 .. N
//   w, u    weights for n = 1 .. N (1-based)
//   N       orders to sum (>= 1)
//   x       kProfileBlockSensors cosines
// Outputs:
//   radial, tangential  kProfileBlockSensors sums each
#pragma once

namespace eegscan {

constexpr int kProfileBlockSensors = 32;

struct ProfileOrderTables {
  const double* nextRatio;
  const double* prevRatio;
  const double* twoNPlusOne;
};

void profile_series_block(const ProfileOrderTables& tables, const double* w, const double* u,
                          int N, const double* x, double* radial, double* tangential);

}  // namespace eegscan
