// The inverse by blocks: as accurate as LAPACK's dgetrf + dgetri on sizes
// that end inside, at and just past a block, on matrices that need row
// interchanges across blocks; and stoppable between blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bem/invert_matrix.h"
#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "common/interrupt.h"

using namespace eegscan;

namespace {

// Random entries with a small diagonal, so that partial pivoting moves rows
// between blocks.
std::vector<double> test_matrix(int n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (double& value : a) value = normal(random);
  for (int i = 0; i < n; ++i) a[i + static_cast<std::size_t>(i) * n] *= 1e-3;
  return a;
}

std::vector<double> lapack_inverse(std::vector<double> a, int n) {
  std::vector<int> pivots(n);
  int info = 0;
  dgetrf_(&n, &n, a.data(), &n, pivots.data(), &info);
  int lwork = 64 * n;
  std::vector<double> work(lwork);
  dgetri_(&n, a.data(), &n, pivots.data(), work.data(), &lwork, &info);
  return a;
}

TEST(InvertMatrix, BlocksAgreeWithLapackAcrossSizes) {
  // 127/128/129 and 255/256/257 end inside, at and past the blocks of the
  // inverse and of the factorisation; 600 has several of each.
  for (int n : {1, 5, 127, 128, 129, 255, 256, 257, 600}) {
    const std::vector<double> original = test_matrix(n, 100 + n);
    const std::vector<double> reference = lapack_inverse(original, n);
    std::vector<double> a = original;
    ASSERT_GT(invert_matrix(a.data(), n, 1e-14), 1e-14) << n;
    double largest = 0.0, difference = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      largest = std::max(largest, std::fabs(reference[k]));
      difference = std::max(difference, std::fabs(a[k] - reference[k]));
    }
    // Both are backward stable; they differ by rounding, magnified by the
    // condition number (about 1e3-1e5 here).
    EXPECT_LT(difference / largest, 1e-9) << n;
    // A * inv(A) = I, row by row on a few columns.
    for (int j = 0; j < n; j += std::max(1, n / 7)) {
      for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) sum += original[i + static_cast<std::size_t>(k) * n] * a[k + static_cast<std::size_t>(j) * n];
        ASSERT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-9) << n << ": " << i << "," << j;
      }
    }
  }
}

bool stop_now() { return true; }

TEST(InvertMatrix, StopsWhenTheUserAsks) {
  std::vector<double> a = test_matrix(300, 7);
  clear_stop_request();
  const InterruptPoll previous = set_interrupt_poll(&stop_now);
  try {
    invert_matrix(a.data(), 300, 1e-14);
    ADD_FAILURE() << "not interrupted";
  } catch (const EegscanError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::interrupted);
  }
  set_interrupt_poll(previous);
  clear_stop_request();
}

}  // namespace
