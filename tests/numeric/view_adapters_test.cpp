// The two adapters between 0-based views and the numerical core: the same
// doubles as the routines called on 1-based arrays, read and written through
// any leading dimension.

#include <gtest/gtest.h>

#include <vector>

#include "common/error_kind.h"
#include "numeric/jacobi.h"
#include "numeric/sort_eigen_desc.h"
#include "numeric/svd_of_view.h"
#include "numeric/svdcmp.h"
#include "numeric/symmetric_eigen_of_view.h"
#include "numeric_test_support.h"

using namespace eegscan;

namespace {

// The 1-based matrix as a window of rows x columns at row 2 of a column-major
// array with leading dimension rows + 3, everything else -7.
std::vector<double> windowed(double** m, int rows, int columns, long* leadingDimension) {
  *leadingDimension = rows + 3;
  std::vector<double> storage(*leadingDimension * columns, -7.0);
  for (int j = 0; j < columns; ++j) {
    for (int i = 0; i < rows; ++i) storage[2 + i + j * *leadingDimension] = m[i + 1][j + 1];
  }
  return storage;
}

TEST(SvdOfView, SameDoublesAsSvdcmpThroughAWindowAndInPlace) {
  // Tall matrices of the scans (dimension x 3) and a square one; the adapter
  // is made for more rows than the first call uses.
  SvdOfView svd(64, 3);
  for (int rows : {3, 5, 64}) {
    SCOPED_TRACE(rows);
    DMatrix reference = random_matrix(rows, 3, 40 + rows);
    long ld = 0;
    std::vector<double> storage = windowed(reference.get(), rows, 3, &ld);
    const MutableMatrixView A{storage.data() + 2, rows, 3, ld};

    DVector w(1, 3);
    DMatrix v(1, 3, 1, 3);
    svdcmp(reference.get(), rows, 3, w.get(), v.get());
    double viewW[3];
    std::vector<double> viewV(9);
    svd.compute(A, A, viewW, matrix_view(viewV.data(), 3, 3));  // U replaces A

    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(viewW[j], w[j + 1]);
      for (int i = 0; i < rows; ++i) EXPECT_EQ(A(i, j), reference[i + 1][j + 1]);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(viewV[i + 3 * j], v[i + 1][j + 1]);
    }
    EXPECT_EQ(storage[0], -7.0);  // nothing outside the window was written
    EXPECT_EQ(storage[2 + rows], -7.0);
  }
}

TEST(SymmetricEigenOfView, SameDoublesAsJacobiAndSortAndLeavesTheInputAlone) {
  SymmetricEigenOfView eigen(40);
  for (int n : {1, 3, 40}) {  // 40 takes jacobi's large-order path
    SCOPED_TRACE(n);
    DMatrix reference = random_symmetric(n, 7 + n);
    long ld = 0;
    const std::vector<double> storage = windowed(reference.get(), n, n, &ld);
    const std::vector<double> before = storage;
    const MatrixView A{storage.data() + 2, n, n, ld};

    DVector d(1, n);
    DMatrix v(1, n, 1, n);
    int rotations = 0;
    const bool converged = jacobi(reference.get(), n, d.get(), v.get(), &rotations);
    sort_eigen_desc(d.get(), v.get(), n);
    std::vector<double> lambda(n), E(static_cast<std::size_t>(n) * n);
    EXPECT_EQ(eigen.compute(A, lambda.data(), matrix_view(E.data(), n, n)), converged);

    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(lambda[j], d[j + 1]);
      for (int i = 0; i < n; ++i) EXPECT_EQ(E[i + n * j], v[i + 1][j + 1]);
    }
    EXPECT_EQ(storage, before);
  }
}

TEST(ViewAdapters, MatricesBeyondTheScratchAreRefused) {
  std::vector<double> storage(16 * 4, 1.0);
  std::vector<double> out(16 * 4);
  double values[4];
  SvdOfView svd(8, 3);
  EXPECT_THROW(svd.compute(matrix_view(storage.data(), 9, 3), matrix_view(out.data(), 9, 3), values,
                           matrix_view(out.data(), 3, 3)),
               EegscanError);
  EXPECT_THROW(svd.compute(matrix_view(storage.data(), 8, 4), matrix_view(out.data(), 8, 4), values,
                           matrix_view(out.data(), 4, 4)),
               EegscanError);
  SymmetricEigenOfView eigen(3);
  EXPECT_THROW(eigen.compute(matrix_view(storage.data(), 4, 4), values, matrix_view(out.data(), 4, 4)),
               EegscanError);
  EXPECT_THROW(eigen.compute(matrix_view(storage.data(), 3, 2), values, matrix_view(out.data(), 3, 3)),
               EegscanError);
}

}  // namespace
