#include "bem/solve_head_system.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include "bem/invert_matrix.h"
#include "bem/lu_factorise_wide.h"
#include "bem/refined_transposed_solve.h"
#include "common/blas_lapack.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"

namespace eegscan {

namespace {

// A's columns are made and rounded to single precision a slab of about this
// many bytes at a time.
constexpr long kSlabBytes = 32L << 20;

long slab_columns(long N) {
  return std::max(1L, std::min(N, kSlabBytes / static_cast<long>(sizeof(double) * N)));
}

// The single-precision copy of A, its 1-norm (of the doubles), and whether
// every element fits a float; A's doubles land in `kept` when it is given
// (N x N), else in `buffer` a slab at a time.
struct SingleCopy {
  std::unique_ptr<float[]> a;
  double norm = 0.0;
  bool fits = true;
};

SingleCopy single_copy(long N, const FillColumns& fill, double* kept, double* buffer, long slab) {
  SingleCopy copy;
  copy.a.reset(new float[static_cast<std::size_t>(N) * N]);
  std::vector<double> sums(static_cast<std::size_t>(N));
  std::atomic<bool> fits{true};
  for (long first = 0; first < N; first += slab) {
    const long count = std::min(slab, N - first);
    double* doubles = kept ? kept + first * N : buffer;
    fill(first, {doubles, N, count, N});
    float* singles = copy.a.get() + first * N;
    parallel_for(count, std::max(1L, (1L << 16) / N), [&](long begin, long end) {
      for (long c = begin; c < end; ++c) {
        double sum = 0.0;
        bool columnFits = true;
        for (long i = 0; i < N; ++i) {
          const double value = doubles[i + c * N];
          sum += std::fabs(value);
          columnFits = columnFits && std::fabs(value) <= FLT_MAX;
          singles[i + c * N] = static_cast<float>(value);
        }
        sums[first + c] = sum;
        if (!columnFits) fits = false;
      }
    });
  }
  for (double sum : sums) copy.norm = std::max(copy.norm, sum);
  copy.fits = fits;
  return copy;
}

// The refined solve, or 0 (X of no use) when it cannot serve. keptFilled
// is set once `kept` (when given) holds all of A.
int solve_refined(long N, const FillColumns& fill, double* kept, bool& keptFilled, const double* W,
                  long nE, double* X) {
  const long slab = slab_columns(N);
  std::unique_ptr<double[]> buffer;
  if (!kept) buffer.reset(new double[static_cast<std::size_t>(N) * slab]);
  const SingleCopy single = single_copy(N, fill, kept, buffer.get(), slab);
  keptFilled = kept != nullptr;
  if (!single.fits) return 0;
  interruption_point();

  std::vector<int> pivots(static_cast<std::size_t>(N));
  if (lu_factorise_wide(single.a.get(), static_cast<int>(N), pivots.data()) != 0) return 0;
  if (!(lu_reciprocal_condition(single.a.get(), static_cast<int>(N), pivots.data(), single.norm) >=
        kMinSingleReciprocalCondition)) {
    return 0;
  }
  const MatrixColumns source = [&](long first, long count) -> const double* {
    if (kept) return kept + first * N;
    fill(first, {buffer.get(), N, count, N});
    return buffer.get();
  };
  return refined_transposed_solve(single.a.get(), pivots.data(), N, single.norm, W, nE, source,
                                  kept ? N : slab, kMaxRefinements, X);
}

// X = A'^-1 W with A factorised in double, or EegscanError(singular). A is
// `kept` when given (made here unless `filled`), else allocated and made.
void solve_in_double(long N, const FillColumns& fill, double* kept, bool filled, const double* W,
                     long nE, double* X) {
  std::unique_ptr<double[]> made;
  double* A = kept;
  if (!A) {
    made.reset(new double[static_cast<std::size_t>(N) * N]);
    A = made.get();
  }
  // Every element is written by fill: not zeroed first, which would take a
  // pass over 1.9 GB at N = 15,360 without a check for Ctrl-C.
  if (!kept || !filled) fill(0, {A, N, N, N});
  interruption_point();
  std::vector<int> pivots(static_cast<std::size_t>(N));
  if (!(lu_factorise_wide_with_condition(A, static_cast<int>(N), pivots.data()) >=
        kMinReciprocalCondition)) {
    singular_head_matrix("the system matrix");
  }
  interruption_point();
  std::copy(W, W + N * nE, X);
  if (nE > 0) {
    const int n = static_cast<int>(N);
    const int nrhs = static_cast<int>(nE);
    int info = 0;
    dgetrs_("T", &n, &nrhs, A, &n, pivots.data(), X, &n, &info, 1);
  }
}

}  // namespace

HeadSystemSolution solve_head_system(long N, const FillColumns& fill, const double* W, long nE,
                                     const HeadSystemOptions& options) {
  HeadSystemSolution solution;
  solution.X.resize(static_cast<std::size_t>(N) * nE);
  std::unique_ptr<double[]> kept;
  bool keptFilled = false;
  if (options.refine && N > 0) {
    const double n = static_cast<double>(N);
    const double keptBytes = 12.0 * n * n + 32.0 * n * static_cast<double>(nE);
    if (N <= options.maxKeptOrder && keptBytes <= options.availableBytes) {
      // Without the memory for it, the columns are made again instead.
      kept.reset(new (std::nothrow) double[static_cast<std::size_t>(N) * N]);
      solution.keptInDouble = kept != nullptr;
    }
    try {
      solution.refinements =
          solve_refined(N, fill, kept.get(), keptFilled, W, nE, solution.X.data());
    } catch (const std::bad_alloc&) {
      // The single copy or the refinement's arrays did not fit after all
      // (memory taken since it was measured): the double factorisation
      // needs only A, in the memory A holds when it was kept.
      solution.refinements = 0;
      solution.keptInDouble = false;
    }
    if (solution.refinements > 0) return solution;
    // A kept in double is intact (only its single copy was factorised).
  }
  solve_in_double(N, fill, kept.get(), keptFilled, W, nE, solution.X.data());
  return solution;
}

}  // namespace eegscan
