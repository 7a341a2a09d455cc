// The working space of the recorded-data scans: what each reference removes,
// that whitening whitens, and that the whitened metric does not depend on
// the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "recorded/working_space.h"

using namespace eegscan;

namespace {

constexpr long kElectrodes = 9;

// The transform as a dense dimension x nElectrodes matrix.
std::vector<double> dense(const WorkingSpace& space) {
  std::vector<double> identity(kElectrodes * kElectrodes, 0.0), out(space.dimension * kElectrodes);
  for (long i = 0; i < kElectrodes; ++i) identity[i + i * kElectrodes] = 1.0;
  to_working_space(space, matrix_view(static_cast<const double*>(identity.data()), kElectrodes, kElectrodes),
                   matrix_view(out.data(), space.dimension, kElectrodes));
  return out;
}

// A' B for column-major A (rows x n) and B (rows x m).
std::vector<double> inner(const std::vector<double>& A, const std::vector<double>& B, long rows) {
  const long n = static_cast<long>(A.size()) / rows, m = static_cast<long>(B.size()) / rows;
  std::vector<double> out(n * m, 0.0);
  for (long j = 0; j < m; ++j)
    for (long i = 0; i < n; ++i)
      for (long k = 0; k < rows; ++k) out[i + j * n] += A[k + i * rows] * B[k + j * rows];
  return out;
}

std::vector<double> random_covariance(unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> X(kElectrodes * 3 * kElectrodes);
  for (double& x : X) x = normal(random);
  return inner(X, X, 3 * kElectrodes);  // (3n x n)' (3n x n): n x n, full rank
}

struct Case {
  const char* name;
  Reference reference;
  long dimension;
};

const Case kCases[] = {
    {"none", {ReferenceKind::none, -1}, kElectrodes},
    {"average", {ReferenceKind::average, -1}, kElectrodes - 1},
    {"electrode 4", {ReferenceKind::electrode, 3}, kElectrodes - 1},
};

TEST(WorkingSpace, ReferencesDropTheirDirectionAndAverageKeepsDistances) {
  for (const Case& c : kCases) {
    const WorkingSpace space = working_space(c.reference, MatrixView{}, kElectrodes);
    EXPECT_EQ(space.dimension, c.dimension) << c.name;
    // The space carries its reference: the scans take it from there.
    EXPECT_EQ(space.reference.kind, c.reference.kind) << c.name;
    EXPECT_EQ(space.reference.electrode, c.reference.electrode) << c.name;
    const std::vector<double> T = dense(space);
    const std::vector<double> ones(kElectrodes, 1.0);
    std::vector<double> image(space.dimension);
    to_working_space(space, matrix_view(ones.data(), kElectrodes, 1), matrix_view(image.data(), space.dimension, 1));
    for (double x : image) {
      if (c.reference.kind == ReferenceKind::none) {
        EXPECT_EQ(x, 1.0) << c.name;
      } else {
        EXPECT_NEAR(x, 0.0, 1e-15) << c.name << ": the constant vector survives the reference";
      }
    }
    if (c.reference.kind == ReferenceKind::average) {
      // Rows orthonormal: T T' = I.
      std::vector<double> Tt(kElectrodes * space.dimension);
      for (long i = 0; i < space.dimension; ++i)
        for (long j = 0; j < kElectrodes; ++j) Tt[j + i * kElectrodes] = T[i + j * space.dimension];
      const std::vector<double> gram = inner(Tt, Tt, kElectrodes);
      for (long i = 0; i < space.dimension; ++i)
        for (long j = 0; j < space.dimension; ++j)
          EXPECT_NEAR(gram[i + j * space.dimension], i == j ? 1.0 : 0.0, 1e-14);
    }
  }
}

TEST(WorkingSpace, WhiteningWhitensAndItsMetricIgnoresTheReference) {
  const std::vector<double> C = random_covariance(7);
  const MatrixView covariance = matrix_view(C.data(), kElectrodes, kElectrodes);
  std::vector<double> metricOfAverage;
  for (const Case& c : kCases) {
    const WorkingSpace space = working_space(c.reference, covariance, kElectrodes);
    EXPECT_EQ(space.dimension, c.dimension) << c.name;
    const std::vector<double> T = dense(space);
    const long d = space.dimension;
    // T C T' = I.
    std::vector<double> TC(d * kElectrodes, 0.0), TCTt(d * d, 0.0);
    for (long j = 0; j < kElectrodes; ++j)
      for (long k = 0; k < kElectrodes; ++k)
        for (long i = 0; i < d; ++i) TC[i + j * d] += T[i + k * d] * C[k + j * kElectrodes];
    for (long j = 0; j < d; ++j)
      for (long k = 0; k < kElectrodes; ++k)
        for (long i = 0; i < d; ++i) TCTt[i + j * d] += TC[i + k * d] * T[j + k * d];
    for (long i = 0; i < d; ++i)
      for (long j = 0; j < d; ++j) EXPECT_NEAR(TCTt[i + j * d], i == j ? 1.0 : 0.0, 1e-10) << c.name;
    // The metric T'T on the data is the same for every reference that drops
    // the constant vector: the whitened scan does not depend on the choice.
    const std::vector<double> metric = inner(T, T, d);
    if (c.reference.kind == ReferenceKind::average) metricOfAverage = metric;
    if (c.reference.kind == ReferenceKind::electrode) {
      for (std::size_t k = 0; k < metric.size(); ++k)
        EXPECT_NEAR(metric[k], metricOfAverage[k], 1e-10 * std::fabs(metricOfAverage[0])) << k;
    }
  }
}

TEST(WorkingSpace, RankDeficientCovarianceSetsTheDimension) {
  // A covariance of rank 5 (5 random patterns): the working space has 5
  // dimensions without a reference and under the average reference alike
  // (the patterns are not constant).
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  std::vector<double> X(5 * kElectrodes);
  for (double& x : X) x = normal(random);
  const std::vector<double> C = inner(X, X, 5);
  for (ReferenceKind kind : {ReferenceKind::none, ReferenceKind::average}) {
    const WorkingSpace space =
        working_space({kind, -1}, matrix_view(C.data(), kElectrodes, kElectrodes), kElectrodes);
    EXPECT_EQ(space.dimension, 5);
  }
}

}  // namespace
