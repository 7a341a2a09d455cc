// solve_head_system: single-precision factors refined in double against the
// double factorisation, on a BEM head's system matrix with A kept and with
// its columns made again for each residual (above the order that keeps it,
// or when the memory left is too little); matrices that send it back to
// the double factors (a condition too poor for single precision, a value
// beyond its range) or are refused (singular), and memory that runs out
// midway; Ctrl-C at several points.
// refined_transposed_solve giving up; the single-precision wide LU against
// sgetrf; A's columns a slab at a time against the whole matrix.
#include "bem/solve_head_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bem/bem_system_matrices.h"
#include "bem/conductivity_profile.h"
#include "bem/lu_factorise_wide.h"
#include "bem/refined_transposed_solve.h"
#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "tests/bem/icosphere.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace {

std::vector<double> random_values(long count, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> values(static_cast<std::size_t>(count));
  for (double& x : values) x = uniform(generator);
  return values;
}

// The columns of a matrix held whole (n x n, column-major).
FillColumns columns_of(const std::vector<double>& a, long n) {
  return [&a, n](long first, const MutableMatrixView& slab) {
    for (long j = 0; j < slab.columns; ++j) {
      std::copy_n(a.data() + (first + j) * n, n, &slab(0, j));
    }
  };
}

// X = A'^-1 W from dgetrf and dgetrs.
std::vector<double> solved_in_double(std::vector<double> a, long n, const std::vector<double>& W,
                                     long nE) {
  std::vector<int> pivots(n);
  std::vector<double> X = W;
  const int order = static_cast<int>(n), nrhs = static_cast<int>(nE);
  int info = 0;
  dgetrf_(&order, &order, a.data(), &order, pivots.data(), &info);
  dgetrs_("T", &order, &nrhs, a.data(), &order, pivots.data(), X.data(), &order, &info, 1);
  return X;
}

double largest_difference(const std::vector<double>& x, const std::vector<double>& y) {
  double largest = 0.0, difference = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    largest = std::max(largest, std::fabs(y[k]));
    difference = std::max(difference, std::fabs(x[k] - y[k]));
  }
  return difference / largest;
}

// max |W - A'X| over ||A||_1 max |X|: about 1e-16 for a backward-stable solve.
double backward_error(const std::vector<double>& a, long n, const std::vector<double>& W,
                      const std::vector<double>& X, long nE) {
  double norm = 0.0, worst = 0.0, largestX = 0.0;
  for (long j = 0; j < n; ++j) {
    double sum = 0.0;
    for (long i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
    norm = std::max(norm, sum);
  }
  for (double x : X) largestX = std::max(largestX, std::fabs(x));
  for (long e = 0; e < nE; ++e) {
    for (long j = 0; j < n; ++j) {
      double r = W[j + e * n];
      for (long i = 0; i < n; ++i) r -= a[i + j * n] * X[i + e * n];
      worst = std::max(worst, std::fabs(r));
    }
  }
  return worst / (norm * largestX);
}

struct Way {
  const char* name;
  HeadSystemOptions options;
  bool refined, kept;
};

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// At N = 960 and 8 right-hand sides A, its single copy and the solve's
// arrays take 11.3 MB: 10 MB left to allocate is too little to keep A.
const Way kWays[] = {
    {"single factors, A kept", {true, kMaxKeptSystemOrder, kUnlimited}, true, true},
    {"single factors, A made again (order)", {true, 0, kUnlimited}, true, false},
    {"single factors, A made again (memory)", {true, kMaxKeptSystemOrder, 10e6}, true, false},
    {"double factors", {false, 0, kUnlimited}, false, false}};

// Three concentric icospheres of 320 triangles each (N = 960).
struct SmallHead {
  SmallHead() {
    for (int s = 0; s < 3; ++s) {
      surfaces[s] = {mesh[s].vertices.data(), static_cast<int>(mesh[s].vertices.size()),
                     mesh[s].triangles.data(), static_cast<int>(mesh[s].triangles.size() / 3)};
    }
  }
  const TestMesh mesh[3] = {icosphere(2, 0.09), icosphere(2, 0.081), icosphere(2, 0.072)};
  HeadSurface surfaces[3];
  static constexpr long N = 960;
};

// A's columns from any first column, in views of another leading
// dimension: the whole matrix's doubles (the residuals of the path that
// makes them again ask for slabs that start past column 0 and past the
// diagonal); a slab past column N is refused.
TEST(SystemMatrixColumns, SlabsAsTheWholeMatrix) {
  const SmallHead head;
  const long N = SmallHead::N;
  std::vector<Point3> CoG(N);
  const SystemMatrixColumns columns(quillet_conductivity_profile, head.surfaces, 3, CoG.data());
  std::vector<double> whole(N * N);
  columns.fill(0, matrix_view(whole.data(), N, N), 0);
  const long ld = N + 3;
  struct Slab {
    long first, count;
  };
  for (const Slab& slab : {Slab{0, 1}, Slab{7, 93}, Slab{500, N - 500}, Slab{N - 1, 1}}) {
    SCOPED_TRACE("first " + std::to_string(slab.first));
    std::vector<double> part(ld * slab.count, -1.0);
    columns.fill(slab.first, {part.data(), N, slab.count, ld}, 0);
    bool same = true;
    for (long c = 0; c < slab.count; ++c) {
      same =
          same && std::memcmp(&part[c * ld], &whole[(slab.first + c) * N], N * sizeof(double)) == 0;
    }
    EXPECT_TRUE(same);
  }
  std::vector<double> part(N * 2);
  EXPECT_EQ(error_kind_of([&] {
              columns.fill(N - 1, {part.data(), N, 2, N}, 0);
            }),
            ErrorKind::failed);
}

TEST(SolveHeadSystem, RefinedSingleFactorsAsDoubleOnABemHead) {
  const SmallHead head;
  const long N = SmallHead::N, nE = 8;
  std::vector<Point3> CoG(N);
  for (const double* profile : {quillet_conductivity_profile, norveth_conductivity_profile}) {
    const SystemMatrixColumns columns(profile, head.surfaces, 3, CoG.data());
    std::vector<double> A(N * N);
    columns.fill(0, matrix_view(A.data(), N, N), 0);
    const std::vector<double> W = random_values(N * nE, 4);
    const std::vector<double> expected = solved_in_double(A, N, W, nE);
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.name);
      const HeadSystemSolution solution = solve_head_system(
          N, [&](long first, const MutableMatrixView& slab) { columns.fill(first, slab, 0); },
          W.data(), nE, way.options);
      EXPECT_LE(largest_difference(solution.X, expected), 1e-13);
      EXPECT_EQ(solution.keptInDouble, way.kept);
      if (way.refined) {
        // From about 1e-6 to 1e-16 in two corrections; a third residual
        // confirms it.
        EXPECT_GE(solution.refinements, 2);
        EXPECT_LE(solution.refinements, 4);
      } else {
        EXPECT_EQ(solution.refinements, 0);
      }
    }
  }
}

TEST(SolveHeadSystem, DoubleFactorsTakeOverOrRefuse) {
  const long n = 200, nE = 3;
  const std::vector<double> W = random_values(n * nE, 6);
  std::vector<double> poor = random_values(n * n, 7), huge = random_values(n * n, 8),
                      singular = random_values(n * n, 9);
  // Column 17 close to the sum of columns 3 and 5: a reciprocal condition
  // of about 1e-9, beyond single precision, well within double.
  const std::vector<double> noise = random_values(n, 10);
  for (long i = 0; i < n; ++i) {
    poor[i + 17 * n] = poor[i + 3 * n] + poor[i + 5 * n] + 1e-7 * noise[i];
  }
  // Well conditioned, but too large for floats.
  for (double& x : huge) x *= 1e39;
  std::fill_n(singular.data() + 17 * n, n, 0.0);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    for (const std::vector<double>* a : {&poor, &huge}) {
      const HeadSystemSolution solution =
          solve_head_system(n, columns_of(*a, n), W.data(), nE, way.options);
      EXPECT_EQ(solution.refinements, 0);
      EXPECT_LE(backward_error(*a, n, W, solution.X, nE), 1e-14);
    }
    EXPECT_EQ(error_kind_of([&] {
                solve_head_system(n, columns_of(singular, n), W.data(), nE, way.options);
              }),
              ErrorKind::singular);
  }
}

// Memory that runs out while the single copy is made (here the first
// columns asked for throw std::bad_alloc): the double factorisation takes
// over, A made again, and solves.
TEST(SolveHeadSystem, DoubleFactorsTakeOverWhenMemoryRunsOut) {
  const long n = 200, nE = 3;
  std::vector<double> a = random_values(n * n, 13);
  for (long i = 0; i < n; ++i) a[i + i * n] += 20.0;
  const std::vector<double> W = random_values(n * nE, 14);
  for (const Way& way : kWays) {
    if (!way.refined) continue;
    SCOPED_TRACE(way.name);
    bool failed = false;
    const FillColumns columns = columns_of(a, n);
    const HeadSystemSolution solution = solve_head_system(
        n,
        [&](long first, const MutableMatrixView& slab) {
          if (!failed) {
            failed = true;
            throw std::bad_alloc();
          }
          columns(first, slab);
        },
        W.data(), nE, way.options);
    EXPECT_TRUE(failed);
    EXPECT_EQ(solution.refinements, 0);
    EXPECT_FALSE(solution.keptInDouble);
    EXPECT_LE(largest_difference(solution.X, solved_in_double(a, n, W, nE)), 1e-13);
  }
}

TEST(SolveHeadSystem, StopsWhenAsked) {
  const SmallHead head;
  const long N = SmallHead::N, nE = 4;
  std::vector<Point3> CoG(N);
  const SystemMatrixColumns columns(quillet_conductivity_profile, head.surfaces, 3, CoG.data());
  const std::vector<double> W = random_values(N * nE, 4);
  for (const Way& way : kWays) {
    // At once, and after some of the checks between the steps.
    for (int polls : {0, 2, 6}) {
      SCOPED_TRACE(std::string(way.name) + ", polls " + std::to_string(polls));
      PollScope stop(polls);
      EXPECT_EQ(
          error_kind_of([&] {
            solve_head_system(
                N, [&](long first, const MutableMatrixView& slab) { columns.fill(first, slab, 0); },
                W.data(), nE, way.options);
          }),
          ErrorKind::interrupted);
    }
  }
}

TEST(RefinedTransposedSolve, GivesUpWhenItCannotServe) {
  const long n = 150, nE = 2;
  std::vector<double> a = random_values(n * n, 11);
  for (long i = 0; i < n; ++i) a[i + i * n] += 20.0;
  std::vector<float> factors(a.begin(), a.end());
  std::vector<int> pivots(n);
  ASSERT_EQ(lu_factorise_wide(factors.data(), static_cast<int>(n), pivots.data()), 0);
  const double norm = matrix_one_norm(a.data(), static_cast<int>(n));
  const MatrixColumns columns = [&](long first, long) { return a.data() + first * n; };
  std::vector<double> W = random_values(n * nE, 12), X(n * nE);
  auto solve = [&](int maxRefinements) {
    return refined_transposed_solve(factors.data(), pivots.data(), n, norm, W.data(), nE, columns,
                                    40, maxRefinements, X.data());
  };
  EXPECT_GE(solve(10), 2);
  EXPECT_LE(backward_error(a, n, W, X, nE), 1e-15);
  // The single factors' solution alone does not pass the double test.
  EXPECT_EQ(solve(1), 0);
  for (double bad :
       {std::numeric_limits<double>::infinity(), 1e39, std::numeric_limits<double>::quiet_NaN()}) {
    W[7] = bad;
    EXPECT_EQ(solve(10), 0) << bad;
  }
}

TEST(LuFactoriseWideSingle, SameFactorsAndPivotsAsSgetrf) {
  for (double step : {kWideSingleLuMultiplyAddsPerStep, 2e5}) {
    for (int n : {1, 7, 300, 700}) {
      SCOPED_TRACE("step " + std::to_string(step) + ", n = " + std::to_string(n));
      const std::vector<double> values = random_values(static_cast<long>(n) * n, 40 + n);
      std::vector<float> reference(values.begin(), values.end()), panels = reference;
      std::vector<int> referencePivots(n), panelPivots(n);
      int info = 0;
      sgetrf_(&n, &n, reference.data(), &n, referencePivots.data(), &info);
      ASSERT_EQ(info, 0);
      ASSERT_EQ(lu_factorise_wide(panels.data(), n, panelPivots.data(), step), 0);
      EXPECT_EQ(panelPivots, referencePivots);
      double largest = 0.0, difference = 0.0;
      for (std::size_t k = 0; k < panels.size(); ++k) {
        largest = std::max(largest, std::fabs(static_cast<double>(reference[k])));
        difference = std::max(difference, std::fabs(static_cast<double>(panels[k] - reference[k])));
      }
      EXPECT_LE(difference, 1e-4 * largest);
    }
  }
}

}  // namespace
