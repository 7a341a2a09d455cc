// LAPACK on views (common/lapack_views.h): each wrapper on a matrix whose
// answer is known, in a view whose leading dimension exceeds its rows (the
// padding must stay untouched), and the errors LAPACK reports come back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/lapack_views.h"

using namespace eegscan;

namespace {

constexpr long kLd = 7;       // leading dimension of every view below
constexpr double kPad = -99;  // the padding rows' value

// A rows x columns view into a padded buffer, filled column by column.
MutableMatrixView padded(std::vector<double>& buffer, long rows, long columns,
                         const std::vector<double>& values) {
  buffer.assign(kLd * columns, kPad);
  for (long j = 0; j < columns; ++j) {
    for (long i = 0; i < rows; ++i) buffer[i + j * kLd] = values.empty() ? 0.0 : values[i + j * rows];
  }
  return {buffer.data(), rows, columns, kLd};
}

void expect_padding_kept(const std::vector<double>& buffer, long rows) {
  for (std::size_t k = 0; k < buffer.size(); ++k) {
    if (static_cast<long>(k % kLd) >= rows) {
      ASSERT_EQ(buffer[k], kPad) << k;
    }
  }
}

// Q diag(1, 2, 5) Q' with Q the rotation by 90 degrees about z: eigenvalues
// 1, 2, 5 and eigenvectors (0, 1, 0), (-1, 0, 0), (0, 0, 1) up to sign.
TEST(LapackViews, SymmetricEigen) {
  std::vector<double> buffer, values(3);
  const MutableMatrixView a = padded(buffer, 3, 3, {2, 0, 0, 0, 1, 0, 0, 0, 5});
  ASSERT_EQ(lapack_symmetric_eigen(a, values.data(), true), 0);
  EXPECT_NEAR(values[0], 1.0, 1e-15);
  EXPECT_NEAR(values[1], 2.0, 1e-15);
  EXPECT_NEAR(values[2], 5.0, 1e-15);
  EXPECT_NEAR(std::fabs(a(1, 0)), 1.0, 1e-15);
  EXPECT_NEAR(std::fabs(a(0, 1)), 1.0, 1e-15);
  EXPECT_NEAR(std::fabs(a(2, 2)), 1.0, 1e-15);
  expect_padding_kept(buffer, 3);
}

// A 5 x 3 matrix back from its thin SVD, sigma descending.
TEST(LapackViews, ThinSvdReproducesTheMatrix) {
  const std::vector<double> A = {1, 2, 0, -1, 3, 0, 1, 4, 2, -2, 5, 1, 0, 1, 1};
  std::vector<double> buffer, leftBuffer, rightBuffer, sigma(3);
  const MutableMatrixView a = padded(buffer, 5, 3, A);
  const MutableMatrixView left = padded(leftBuffer, 5, 3, {});
  const MutableMatrixView rightT = padded(rightBuffer, 3, 3, {});
  ASSERT_EQ(lapack_thin_svd(a, sigma.data(), left, rightT), 0);
  EXPECT_GE(sigma[0], sigma[1]);
  EXPECT_GE(sigma[1], sigma[2]);
  for (long i = 0; i < 5; ++i) {
    for (long j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (long k = 0; k < 3; ++k) sum += left(i, k) * sigma[k] * rightT(k, j);
      EXPECT_NEAR(sum, A[i + 5 * j], 1e-13) << i << " " << j;
    }
  }
  expect_padding_kept(leftBuffer, 5);
  expect_padding_kept(rightBuffer, 3);
}

// An overdetermined system with an exact solution, two right-hand sides;
// a rank-deficient one reports it (info > 0).
TEST(LapackViews, LeastSquares) {
  // Columns 1 and t at t = 0..3; right sides 1 + 2t and 3 - t.
  std::vector<double> buffer, rightBuffer;
  const MutableMatrixView a = padded(buffer, 4, 2, {1, 1, 1, 1, 0, 1, 2, 3});
  const MutableMatrixView b = padded(rightBuffer, 4, 2, {1, 3, 5, 7, 3, 2, 1, 0});
  ASSERT_EQ(lapack_least_squares(a, b), 0);
  EXPECT_NEAR(b(0, 0), 1.0, 1e-14);
  EXPECT_NEAR(b(1, 0), 2.0, 1e-14);
  EXPECT_NEAR(b(0, 1), 3.0, 1e-14);
  EXPECT_NEAR(b(1, 1), -1.0, 1e-14);
  expect_padding_kept(rightBuffer, 4);

  // The second column twice the first: R's second diagonal element is an
  // exact zero.
  const MutableMatrixView twice = padded(buffer, 4, 2, {1, 0, 0, 0, 2, 0, 0, 0});
  const MutableMatrixView c = padded(rightBuffer, 4, 1, {1, 2, 3, 4});
  EXPECT_GT(lapack_least_squares(twice, c), 0);
}

}  // namespace
