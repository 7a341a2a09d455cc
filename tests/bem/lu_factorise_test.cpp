// lu_factorise against LAPACK's dgetrf on matrices that need row
// interchanges, of orders below, at and across the panel width; an exactly
// singular matrix; and its stop between panels.
#include "bem/lu_factorise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "tests/common/poll_scope.h"

namespace {

std::vector<double> random_matrix(int n, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (double& x : a) x = uniform(generator);
  return a;
}

TEST(LuFactorise, SameFactorsAndPivotsAsDgetrf) {
  for (int n : {1, 7, 256, 300, 700}) {
    SCOPED_TRACE(n);
    const std::vector<double> a = random_matrix(n, 40 + n);
    std::vector<double> reference = a, panels = a;
    std::vector<int> referencePivots(n), panelPivots(n);
    int info = 0;
    dgetrf_(&n, &n, reference.data(), &n, referencePivots.data(), &info);
    ASSERT_EQ(info, 0);
    ASSERT_EQ(lu_factorise(panels.data(), n, panelPivots.data()), 0);
    EXPECT_EQ(panelPivots, referencePivots);
    double largest = 0.0, difference = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      largest = std::max(largest, std::fabs(reference[k]));
      difference = std::max(difference, std::fabs(panels[k] - reference[k]));
    }
    EXPECT_LE(difference, 1e-12 * largest);
  }
}

TEST(LuFactorise, ReportsTheFirstZeroPivot) {
  // Column 300 (1-based 301) is zero and stays zero through every update:
  // the pivot of the second panel's 45th column is exactly zero, as dgetrf
  // finds too.
  const int n = 400;
  std::vector<double> a = random_matrix(n, 3);
  std::fill_n(a.data() + 300 * n, n, 0.0);
  std::vector<double> reference = a;
  std::vector<int> pivots(n);
  int info = 0;
  dgetrf_(&n, &n, reference.data(), &n, pivots.data(), &info);
  EXPECT_EQ(info, 301);
  EXPECT_EQ(lu_factorise(a.data(), n, pivots.data()), 301);
}

TEST(LuFactorise, StopsBetweenPanelsWhenAsked) {
  const int n = 600;
  std::vector<double> a = random_matrix(n, 5);
  std::vector<int> pivots(n);
  PollScope stop(0);
  EXPECT_EQ(error_kind_of([&] { lu_factorise(a.data(), n, pivots.data()); }),
            ErrorKind::interrupted);
}

}  // namespace
