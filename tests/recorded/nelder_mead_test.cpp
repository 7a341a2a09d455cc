#include "recorded/nelder_mead.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace eegscan;

namespace {

// Rosenbrock's valley (minimum 0 at (1, 1)) and a quadratic bowl whose
// minimum lies on the edge of a ball outside which f is +Inf, as the
// refinement's region bound: the simplex must never leave the ball and come
// near the edge's minimum (only near: a simplex flattens against a barrier,
// which is why the refinement keeps its dipoles' optima inside).
TEST(NelderMead, FindsTheMinimumOfSmoothAndBoundedFunctions) {
  const auto rosenbrock = [](const double* x) {
    return 100.0 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1.0 - x[0], 2);
  };
  const NelderMeadResult valley = nelder_mead(rosenbrock, {-1.2, 1.0}, {0.5, 0.5}, 1e-9, 2000);
  EXPECT_NEAR(valley.x[0], 1.0, 1e-7);
  EXPECT_NEAR(valley.x[1], 1.0, 1e-7);
  EXPECT_LT(valley.evaluations, 2000);

  const auto bounded = [](const double* x) {
    if (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] > 1.0) return std::numeric_limits<double>::infinity();
    return std::pow(x[0] - 2.0, 2) + std::pow(x[1], 2) + std::pow(x[2] - 0.5, 2);
  };
  const NelderMeadResult edge = nelder_mead(bounded, {0.0, 0.0, 0.0}, {0.3, 0.3, 0.3}, 1e-10, 4000);
  // The nearest point of the unit ball to (2, 0, 0.5).
  const double scale = 1.0 / std::sqrt(4.25);
  EXPECT_NEAR(edge.x[0], 2.0 * scale, 3e-3);
  EXPECT_NEAR(edge.x[1], 0.0, 3e-3);
  EXPECT_NEAR(edge.x[2], 0.5 * scale, 3e-3);
  EXPECT_TRUE(std::isfinite(edge.value));
}

}  // namespace
