// The data covariance about zero and the signal dimension from the squared
// eigenvalues.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "common/error_kind.h"
#include "scan/data_covariance.h"
#include "scan/signal_subspace.h"

using namespace eegscan;

namespace {

// The data as the host holds them: sensor fastest, one column per sample.
std::vector<double> column_major(const std::vector<std::vector<double>>& rows) {
  std::vector<double> samples;
  for (std::size_t t = 0; t < rows[0].size(); ++t)
    for (const auto& row : rows) samples.push_back(row[t]);
  return samples;
}

TEST(SignalSubspace, CovarianceIsTheSecondMomentAboutZero) {
  // Sensor 1 has samples 1 and 3, sensor 2 has 2 and 4: Cov = [5 7; 7 10],
  // whose eigenvalues are 7.5 +- sqrt(55.25).
  const std::vector<std::vector<double>> data = {{1, 3}, {2, 4}};
  const SignalSubspace subspace = signal_subspace(matrix_view(column_major(data).data(), 2, 2), 0.5);
  EXPECT_NEAR(subspace.lambda[0], 7.5 + std::sqrt(55.25), 1e-13);
  EXPECT_NEAR(subspace.lambda[1], 7.5 - std::sqrt(55.25), 1e-13);
  EXPECT_EQ(subspace.signalDim, 1);
}

TEST(SignalSubspace, SignalDimensionFromSquaredEigenvalueShares) {
  // Orthogonal data with covariance diag(3, 2, 1): the shares of the squared
  // eigenvalues are 9/14, 13/14 and 14/14.
  const double a = 3.0, b = std::sqrt(6.0), c = std::sqrt(3.0);
  const std::vector<std::vector<double>> data = {{a, 0, 0}, {0, b, 0}, {0, 0, c}};
  struct Case {
    double EPSILON;
    int signalDim;
  };
  const Case cases[] = {
      {0.5, 1}, {0.9, 2}, {0.95, 3}, {0.0, 1}, {-3.0, 1},
      {1.5, 3},  // never reached: every eigenvector is signal
      {std::numeric_limits<double>::infinity(), 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.EPSILON);
    const SignalSubspace subspace = signal_subspace(matrix_view(column_major(data).data(), 3, 3), k.EPSILON);
    EXPECT_EQ(subspace.lambda[0], 3.0);
    EXPECT_EQ(subspace.signalDim, k.signalDim);
    EXPECT_EQ(subspace.nNoise, 3 - k.signalDim);
  }
}

TEST(DataCovariance, EverySumIsThePairByPairSumToTheBit) {
  // Sensor counts below, at and past a tile's 8 rows and 16 columns (the
  // padded path, moved tiles, 127 = 128 less the average reference), sample
  // counts within one block and across blocks of 128 (with a short last
  // one), a leading dimension wider than the sensors, and values of very
  // different sizes with signed zeros, so that any change of the order of
  // the additions shows.
  struct Case {
    int nSensors;
    long nSamples;
    long leadingDimension;
  };
  const Case cases[] = {{1, 5, 1},     {3, 300, 3},    {8, 129, 8},    {15, 256, 17},
                        {16, 1, 16},   {17, 1000, 17}, {24, 127, 24},  {40, 385, 41},
                        {127, 700, 127}, {130, 257, 130}};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nSensors);
    std::vector<double> samples(k.leadingDimension * k.nSamples);
    for (double& x : samples) x = std::ldexp(uniform(random), exponent(random));
    for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] = (i % 2 != 0) ? -0.0 : 0.0;
    const MatrixView view{samples.data(), k.nSensors, k.nSamples, k.leadingDimension};
    std::vector<double> Cov(k.nSensors * k.nSensors, 99.0);
    data_covariance(view, matrix_view(Cov.data(), k.nSensors, k.nSensors));
    for (int i = 0; i < k.nSensors; ++i) {
      for (int j = 0; j < k.nSensors; ++j) {
        double sum = 0.0;
        for (long t = 0; t < k.nSamples; ++t) sum = sum + view(std::min(i, j), t) * view(std::max(i, j), t);
        const double expected = sum / static_cast<double>(k.nSamples);
        ASSERT_EQ(std::memcmp(&expected, &Cov[i + j * k.nSensors], sizeof expected), 0)
            << i << " " << j << ": " << expected << " " << Cov[i + j * k.nSensors];
      }
    }
  }
}

TEST(SignalSubspace, DataWithoutEnergyIsRefused) {
  const std::vector<std::vector<double>> data = {{0, 0}, {0, 0}, {0, 0}};
  EXPECT_THROW(signal_subspace(matrix_view(column_major(data).data(), 3, 2), 0.5), EegscanError);
}

}  // namespace
