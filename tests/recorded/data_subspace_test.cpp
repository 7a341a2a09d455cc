// The data's subspace from working data made block by block for the
// covariance (never held whole) against the working data kept: the same
// doubles, and the same refusals; and the samples made again for a fit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/error_kind.h"
#include "recorded/data_subspace.h"
#include "recorded/working_space.h"

using namespace eegscan;

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::string refusal(const WorkingSpace& space, const MatrixView& data, bool keep) {
  try {
    data_subspace(working_data(space, data, true, keep), 0.9, 0);
  } catch (const EegscanError& e) {
    return e.what();
  }
  return "";
}

TEST(DataSubspace, StreamedWorkingDataGiveTheKeptOnesSubspace) {
  Reference average, electrode;
  average.kind = ReferenceKind::average;
  electrode.kind = ReferenceKind::electrode;
  electrode.electrode = 4;
  struct Case {
    Reference reference;
    bool centre;
    double scale;  // outside 2^-100 .. 2^100: moved by a power of two
    long nSamples;
  };
  const Case cases[] = {{average, true, 1.0, 1000},  {electrode, true, 1.0, 300},
                        {average, false, 1e-200, 777}, {Reference{}, true, 1e150, 129}};
  const int nElectrodes = 40;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nSamples);
    std::mt19937_64 random(9);
    std::normal_distribution<double> normal;
    std::vector<double> data(nElectrodes * k.nSamples);
    for (double& x : data) x = k.scale * (normal(random) + 3.0);
    const MatrixView view = matrix_view(data.data(), nElectrodes, k.nSamples);
    const WorkingSpace space = working_space(k.reference, MatrixView{}, nElectrodes);
    const WorkingData kept = working_data(space, view, k.centre);
    const WorkingData streamed = working_data(space, view, k.centre, false);
    ASSERT_EQ(streamed.samples.data, nullptr);
    const SignalSubspace a = data_subspace(kept, 0.9, 0), b = data_subspace(streamed, 0.9, 0);
    EXPECT_TRUE(same_bits(a.lambda, b.lambda));
    EXPECT_TRUE(same_bits(a.eigenvectors, b.eigenvectors));
    EXPECT_EQ(a.signalDim, b.signalDim);
    // The samples made again for a fit: the kept ones, from any first sample.
    const long first = k.nSamples / 3, count = k.nSamples - first;
    std::vector<double> made(space.dimension * count), copied(space.dimension * count);
    working_samples(streamed, first, count, made.data());
    working_samples(kept, first, count, copied.data());
    EXPECT_TRUE(same_bits(made, copied));
    EXPECT_TRUE(same_bits(copied, std::vector<double>(kept.samples.data + first * space.dimension,
                                                      kept.samples.data + k.nSamples * space.dimension)));
  }

  // Constant over time, and the same at every electrode: refused alike.
  std::vector<double> constant(nElectrodes * 50), common(nElectrodes * 50);
  for (std::size_t k = 0; k < constant.size(); ++k) {
    constant[k] = 1.0 + (k % nElectrodes);
    common[k] = std::sin(0.1 * (k / nElectrodes));
  }
  const WorkingSpace space = working_space(average, MatrixView{}, nElectrodes);
  for (const std::vector<double>* values : {&constant, &common}) {
    const MatrixView view = matrix_view(values->data(), nElectrodes, 50);
    const std::string kept = refusal(space, view, true);
    EXPECT_NE(kept, "");
    EXPECT_EQ(refusal(space, view, false), kept);
  }
}

}  // namespace
