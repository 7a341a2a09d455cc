#include "scan/safe_scale.h"

#include <cmath>

namespace eegscan {

namespace {

constexpr int kSafeExponent = 100;

}  // namespace

double safe_scale(double largest, int power) {
  if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
  int exponent = 0;
  std::frexp(largest, &exponent);  // largest = f 2^exponent, f in [0.5, 1)
  const int safe = kSafeExponent * power;
  if (exponent >= -safe && exponent <= safe) return 1.0;
  // An even exponent for squared values keeps the square root exact.
  if (power == 2 && exponent % 2 != 0) exponent += 1;
  return std::ldexp(1.0, -exponent);
}

}  // namespace eegscan
