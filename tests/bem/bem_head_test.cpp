// bem_head against the way it made its electrode rows before (bem_matrices'
// LU in panels of 256 columns, lu_factorise, then the same dgetrs) on three
// concentric icospheres: the rows agree to 1e-10 of the largest, and B3
// agrees with bem_matrices' B3 (the inverse of the A3 made beside A, by
// bem_matrices' own LU) to 1e-13 of each row's largest: bem_head makes A3
// alone once A is freed, its solid angles on SIMD lanes, and inverts it from
// dgetrf's factors.
#include "bem/bem_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bem/bem_system_matrices.h"
#include "bem/conductivity_profile.h"
#include "bem/invert_matrix.h"
#include "bem/lu_factorise.h"
#include "common/blas_lapack.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

TEST(BemHead, RowsAsBeforeAndB3AsBemMatrices) {
  const TestMesh mesh[3] = {icosphere(2, 0.09), icosphere(2, 0.081), icosphere(2, 0.072)};
  HeadSurface surfaces[3];
  for (int s = 0; s < 3; ++s) {
    surfaces[s] = {mesh[s].vertices.data(), static_cast<int>(mesh[s].vertices.size()),
                   mesh[s].triangles.data(), static_cast<int>(mesh[s].triangles.size() / 3)};
  }
  const long nE = 16, K = 320, N = 960;
  std::mt19937_64 generator(11);
  std::normal_distribution<double> normal;
  std::vector<double> electrodes(3 * nE);
  for (long e = 0; e < nE; ++e) {
    const double x = normal(generator), y = normal(generator), z = normal(generator);
    const double r = std::sqrt(x * x + y * y + z * z) / 0.095;
    electrodes[e] = x / r;
    electrodes[e + nE] = y / r;
    electrodes[e + 2 * nE] = z / r;
  }
  for (const double* profile : {quillet_conductivity_profile, norveth_conductivity_profile}) {
    const BemHead head = bem_head(profile, surfaces, matrix_view(electrodes.data(), nE, 3),
                                  ElectrodeValue::quadratic);

    std::vector<Point3> CoG(N);
    std::vector<double> A(N * N), A3(K * K), X(N * nE, 0.0);
    std::vector<int> pivots(N);
    bem_system_matrices(profile, surfaces, 3, CoG.data(), matrix_view(A.data(), N, N),
                        matrix_view(A3.data(), K, K), 0);
    invert_head_matrix(A3.data(), static_cast<int>(K), "the matrix B3");
    ASSERT_EQ(head.B3.size(), A3.size());
    double worst = 0.0;  // the largest difference of a row over its largest
    for (long i = 0; i < K; ++i) {
      double rowLargest = 0.0, rowDifference = 0.0;
      for (long j = 0; j < K; ++j) {
        rowLargest = std::max(rowLargest, std::fabs(A3[i + j * K]));
        rowDifference = std::max(rowDifference, std::fabs(head.B3[i + j * K] - A3[i + j * K]));
      }
      worst = std::max(worst, rowDifference / rowLargest);
    }
    EXPECT_LE(worst, 1e-13);
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", worst);
    RecordProperty("B3RowDifference", text);
    ASSERT_GT(lu_factorise_with_condition(A.data(), static_cast<int>(N), pivots.data()), 1e-12);
    electrode_weights(surfaces[0], CoG.data(), head.electrodeTriangle.data(),
                      matrix_view(head.electrodes.data(), nE, 3), ElectrodeValue::quadratic,
                      {X.data(), K, nE, N});
    const int n = static_cast<int>(N), nrhs = static_cast<int>(nE);
    int info = 0;
    dgetrs_("T", &n, &nrhs, A.data(), &n, pivots.data(), X.data(), &n, &info, 1);
    double largest = 0.0, difference = 0.0;
    for (long e = 0; e < nE; ++e) {
      for (long j = 0; j < N; ++j) {
        largest = std::max(largest, std::fabs(X[j + e * N]));
        difference = std::max(difference, std::fabs(X[j + e * N] - head.electrodeRows[e + j * nE]));
      }
    }
    EXPECT_LE(difference, 1e-10 * largest);
  }
}

}  // namespace
