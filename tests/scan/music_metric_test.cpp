// The MUSIC values of one grid point.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scan/music_metric.h"

using namespace eegscan;

namespace {

// Four sensors, E the identity, U with columns (e1 + e2)/sqrt(2), e3, e4 and
// w = (2, 1, 1).
struct WorkedCase {
  std::vector<double> eigenvectors = std::vector<double>(16, 0.0);
  std::vector<double> leftVectors = std::vector<double>(12, 0.0);
  double w[3] = {2.0, 1.0, 1.0};
  MatrixView E = matrix_view(eigenvectors.data(), 4, 4);
  MatrixView U = matrix_view(leftVectors.data(), 4, 3);
  WorkedCase() {
    for (int i = 0; i < 4; ++i) eigenvectors[i + 4 * i] = 1.0;
    leftVectors[0] = leftVectors[1] = 1.0 / std::sqrt(2.0);
    leftVectors[2 + 4] = 1.0;
    leftVectors[3 + 8] = 1.0;
  }
};

TEST(MusicMetric, WorkedCaseLeavesTheLastNoiseVectorOutOfV2) {
  WorkedCase k;
  const NoiseVectors noise = noise_vectors(k.E, 1);
  MusicMetricWork work(noise);
  double V1 = 0, V2 = 0;
  EXPECT_TRUE(music_metric(k.U, k.w, noise, work, &V1, &V2));
  // M = diag(0.5, 1, 1): V1 = 2. b = 6, a = 3: V2 = 2 (all three noise
  // vectors would give a = 4 and V2 = 1.5).
  EXPECT_NEAR(V1, 2.0, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(V2, 2.0, 4 * std::numeric_limits<double>::epsilon());
}

TEST(MusicMetric, EmptyAndSingleNoiseSubspace) {
  WorkedCase k;
  double V1 = 0, V2 = 0;
  const NoiseVectors empty = noise_vectors(k.E, 4);
  MusicMetricWork none(empty);
  music_metric(k.U, k.w, empty, none, &V1, &V2);
  EXPECT_EQ(V1, std::numeric_limits<double>::infinity());
  EXPECT_EQ(V2, std::numeric_limits<double>::infinity());

  const NoiseVectors single = noise_vectors(k.E, 3);
  MusicMetricWork one(single);
  music_metric(k.U, k.w, single, one, &V1, &V2);
  EXPECT_EQ(V2, std::numeric_limits<double>::infinity());  // a is an empty sum
}

}  // namespace
