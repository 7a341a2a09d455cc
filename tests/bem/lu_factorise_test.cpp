// lu_factorise and lu_factorise_wide against LAPACK's dgetrf on matrices
// that need row interchanges, of orders below, at and across the panel
// widths (lu_factorise_wide also with steps so small that its panels are 32
// to 60 columns and its tiles under 100, so that every panel meets tiles
// cut short at the matrix's edge); an exactly singular matrix; and the stop
// between steps.
#include "bem/lu_factorise.h"
#include "bem/lu_factorise_wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace {

std::vector<double> random_matrix(int n, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (double& x : a) x = uniform(generator);
  return a;
}

struct Factoriser {
  const char* name;
  int (*factorise)(double* a, int n, int* pivots);
};

const Factoriser kFactorisers[] = {
    {"lu_factorise", [](double* a, int n, int* p) { return lu_factorise(a, n, p); }},
    {"lu_factorise_wide", [](double* a, int n, int* p) { return lu_factorise_wide(a, n, p); }},
    {"lu_factorise_wide, small steps",
     [](double* a, int n, int* p) { return lu_factorise_wide(a, n, p, 2e5); }},
};

TEST(LuFactorise, SameFactorsAndPivotsAsDgetrf) {
  for (const Factoriser& f : kFactorisers) {
  for (int n : {1, 7, 256, 300, 700}) {
    SCOPED_TRACE(std::string(f.name) + ", n = " + std::to_string(n));
    const std::vector<double> a = random_matrix(n, 40 + n);
    std::vector<double> reference = a, panels = a;
    std::vector<int> referencePivots(n), panelPivots(n);
    int info = 0;
    dgetrf_(&n, &n, reference.data(), &n, referencePivots.data(), &info);
    ASSERT_EQ(info, 0);
    ASSERT_EQ(f.factorise(panels.data(), n, panelPivots.data()), 0);
    EXPECT_EQ(panelPivots, referencePivots);
    double largest = 0.0, difference = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      largest = std::max(largest, std::fabs(reference[k]));
      difference = std::max(difference, std::fabs(panels[k] - reference[k]));
    }
    EXPECT_LE(difference, 1e-12 * largest);
  }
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
  for (const Factoriser& f : kFactorisers) {
    std::vector<double> copy = a;
    EXPECT_EQ(f.factorise(copy.data(), n, pivots.data()), 301) << f.name;
  }
}

TEST(LuFactorise, StopsBetweenPanelsWhenAsked) {
  const int n = 600;
  std::vector<double> a = random_matrix(n, 5);
  std::vector<int> pivots(n);
  for (const Factoriser& f : kFactorisers) {
    PollScope stop(0);
    EXPECT_EQ(error_kind_of([&] { f.factorise(a.data(), n, pivots.data()); }),
              ErrorKind::interrupted)
        << f.name;
  }
  // Midway: after 20 of the small steps' hundreds of checks.
  PollScope stop(20);
  EXPECT_EQ(error_kind_of([&] { lu_factorise_wide(a.data(), n, pivots.data(), 2e5); }),
            ErrorKind::interrupted);
}

}  // namespace

// The condition estimate with dgetrs's solves against dgecon's on the same
// matrices: the same estimator, so the same value to rounding; 0 for an
// exactly singular matrix, about 1e-17 for one singular but for rounding.
TEST(LuFactoriseWide, ConditionEstimateAsDgecon) {
  const int n = 300;
  for (unsigned seed : {7u, 8u}) {
    std::vector<double> a = random_matrix(n, seed), reference = a;
    std::vector<int> pivots(n);
    double norm = 0.0;
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
      norm = std::max(norm, sum);
    }
    int info = 0;
    dgetrf_(&n, &n, reference.data(), &n, pivots.data(), &info);
    std::vector<double> work(4 * n);
    std::vector<int> iwork(n);
    double expected = 0.0;
    dgecon_("1", &n, reference.data(), &n, &norm, &expected, work.data(), iwork.data(), &info, 1);
    EXPECT_NEAR(lu_factorise_wide_with_condition(a.data(), n, pivots.data()), expected,
                1e-10 * expected)
        << "seed " << seed;
  }
  std::vector<double> singular = random_matrix(n, 9), nearly = singular;
  std::vector<int> pivots(n);
  std::fill_n(singular.data() + 17 * n, n, 0.0);
  EXPECT_EQ(lu_factorise_wide_with_condition(singular.data(), n, pivots.data()), 0.0);
  // Column 17 the sum of columns 3 and 5, but for rounding.
  for (int i = 0; i < n; ++i) nearly[i + 17 * n] = nearly[i + 3 * n] + nearly[i + 5 * n];
  EXPECT_LT(lu_factorise_wide_with_condition(nearly.data(), n, pivots.data()), 1e-12);
  EXPECT_EQ(lu_factorise_wide_with_condition(nullptr, 0, nullptr), 1.0);
}
