// The remembered decompositions: a second pass reads the first pass's
// doubles without asking the wrapped source again, unless they do not fit.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "recorded/for_each_point.h"
#include "recorded/matrix_lead_field_source.h"
#include "recorded/remembering_lead_field_source.h"

using namespace eegscan;

namespace {

// A matrix source that counts the decompositions it makes.
class CountingSource : public MatrixLeadFieldSource {
 public:
  using MatrixLeadFieldSource::MatrixLeadFieldSource;
  void decompose(long p, PointDecomposition& out) const override {
    ++count;
    MatrixLeadFieldSource::decompose(p, out);
  }
  mutable std::atomic<long> count{0};
};

// U, w and V of every point, one pass.
std::vector<double> pass(LeadFieldSource& source, long dimension) {
  const long n = source.point_count(), perPoint = 3 * dimension + 12;
  std::vector<double> all(n * perPoint);
  for_each_point(
      source, dimension, [] { return 0; },
      [&](int, long p, PointDecomposition& d) {
        double* out = &all[p * perPoint];
        for (long k = 0; k < 3 * dimension; ++k) out[k] = d.leftVectors[k];
        for (int k = 0; k < 3; ++k) out[3 * dimension + k] = d.w[k];
        for (int k = 0; k < 9; ++k) out[3 * dimension + 3 + k] = d.rightVectors[k];
      });
  return all;
}

TEST(RememberingLeadFieldSource, LaterPassesReadTheFirstPassesDoublesWhenTheyFit) {
  const long nElectrodes = 7, nPoints = 5000;  // more than one block of the matrix source
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  std::vector<double> L(nElectrodes * 3 * nPoints);
  for (double& value : L) value = normal(random);
  WorkingSpace space;
  space.nElectrodes = space.dimension = nElectrodes;
  const double needed = 8.0 * (3 * nElectrodes + 12) * nPoints;

  for (double budget : {needed, needed - 1.0}) {
    SCOPED_TRACE(budget);
    CountingSource source(matrix_view(static_cast<const double*>(L.data()), nElectrodes, 3 * nPoints),
                          space);
    RememberingLeadFieldSource passes(source, nElectrodes, budget);
    const std::vector<double> first = pass(passes, nElectrodes);
    passes.pass_complete();
    const std::vector<double> second = pass(passes, nElectrodes);
    EXPECT_EQ(second, first);
    EXPECT_EQ(source.count.load(), budget >= needed ? nPoints : 2 * nPoints);
    EXPECT_EQ(passes.remembering(), budget >= needed);
  }
}

}  // namespace
