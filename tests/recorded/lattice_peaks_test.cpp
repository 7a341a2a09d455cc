// Peaks of a map over a lattice grid: neighbours across all 26 directions,
// plateaus, NaN, and grid points given in any order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "recorded/lattice_peaks.h"

using namespace eegscan;

namespace {

// A 5 x 4 x 3 lattice with spacings 2, 3 and 0.5, shifted, points listed
// z fastest (any order must do), and a map value per node.
struct Lattice {
  std::vector<double> points;  // n x 3 column-major
  std::vector<double> values;
  long count = 0;
  long row(int i, int j, int k) const { return (i * 4 + j) * 3 + k; }
};

Lattice make_lattice(double (*value)(int, int, int)) {
  Lattice lattice;
  lattice.count = 5 * 4 * 3;
  lattice.points.resize(3 * lattice.count);
  lattice.values.resize(lattice.count);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) {
        const long p = lattice.row(i, j, k);
        lattice.points[p] = 10.0 + 2.0 * i;
        lattice.points[p + lattice.count] = -1.0 + 3.0 * j;
        lattice.points[p + 2 * lattice.count] = 0.1 + 0.5 * k;
        lattice.values[p] = value(i, j, k);
      }
  return lattice;
}

std::vector<long> peaks_of(const Lattice& lattice) {
  return lattice_peaks(matrix_view(lattice.points.data(), lattice.count, 3), lattice.values.data());
}

TEST(LatticePeaks, TwoMaximaLargestFirstDiagonalNeighboursCount) {
  // Two bumps; a value at a diagonal neighbour of the smaller one, just
  // below the larger one's, must not count as a third peak.
  const Lattice lattice = make_lattice([](int i, int j, int k) {
    const double a = 5.0 - std::hypot(std::hypot(i - 0.0, j - 0.0), k - 0.0);
    const double b = 3.0 - std::hypot(std::hypot(i - 4.0, j - 3.0), k - 2.0);
    return std::max(a, b);
  });
  const std::vector<long> peaks = peaks_of(lattice);
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_EQ(peaks[0], lattice.row(0, 0, 0));
  EXPECT_EQ(peaks[1], lattice.row(4, 3, 2));
}

TEST(LatticePeaks, PlateauGivesOnePeakNaNIsNoneInfIsTheTop) {
  Lattice flat = make_lattice([](int, int, int) { return 1.0; });
  EXPECT_EQ(peaks_of(flat), std::vector<long>{0});

  Lattice lattice = make_lattice([](int i, int, int) { return static_cast<double>(i); });
  lattice.values[lattice.row(4, 0, 0)] = std::numeric_limits<double>::quiet_NaN();
  lattice.values[lattice.row(2, 2, 1)] = std::numeric_limits<double>::infinity();
  const std::vector<long> peaks = peaks_of(lattice);
  ASSERT_GE(peaks.size(), 2u);
  EXPECT_EQ(peaks[0], lattice.row(2, 2, 1));
  for (long p : peaks) EXPECT_FALSE(std::isnan(lattice.values[p]));
}

TEST(LatticePeaks, OrderOfGridRowsDoesNotMatter) {
  Lattice lattice = make_lattice([](int i, int j, int k) {
    return -std::fabs(i - 2.0) - std::fabs(j - 1.0) - std::fabs(k - 1.0);
  });
  // Reverse the rows.
  Lattice reversed = lattice;
  const long n = lattice.count;
  for (long p = 0; p < n; ++p) {
    for (int c = 0; c < 3; ++c) reversed.points[p + c * n] = lattice.points[(n - 1 - p) + c * n];
    reversed.values[p] = lattice.values[n - 1 - p];
  }
  EXPECT_EQ(peaks_of(lattice), std::vector<long>{lattice.row(2, 1, 1)});
  EXPECT_EQ(peaks_of(reversed), std::vector<long>{n - 1 - lattice.row(2, 1, 1)});
  // A plateau with its rows reversed is still one peak, its first row.
  for (double& value : reversed.values) value = 1.0;
  EXPECT_EQ(peaks_of(reversed), std::vector<long>{0});
}

TEST(LatticePeaks, PlateauBesideALargerValueIsNoPeak) {
  // A ridge of equal values joined to a larger value at its far end: none of
  // the ridge is a peak, however the rows are ordered.
  Lattice lattice = make_lattice([](int i, int j, int k) { return j == 0 && k == 0 ? 1.0 : 0.0; });
  lattice.values[lattice.row(4, 0, 0)] = 2.0;
  EXPECT_EQ(peaks_of(lattice), std::vector<long>{lattice.row(4, 0, 0)});
}

}  // namespace

namespace {

TEST(LatticePeaks, ScatteredGridUsesNeighboursWithinTheMeanSpacing) {
  // 400 points scattered in a unit cube, one smooth bump: one peak, at the
  // point nearest the bump's centre.
  std::vector<double> points(3 * 400), values(400);
  unsigned state = 12345;
  auto uniform = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 8) / 16777216.0;
  };
  long nearest = 0;
  double best = 1e9;
  for (long p = 0; p < 400; ++p) {
    for (int c = 0; c < 3; ++c) points[p + 400 * c] = uniform();
    const double dx = points[p] - 0.4, dy = points[p + 400] - 0.5, dz = points[p + 800] - 0.6;
    const double d2 = dx * dx + dy * dy + dz * dz;
    values[p] = -d2;
    if (d2 < best) best = d2, nearest = p;
  }
  const std::vector<long> peaks = lattice_peaks(matrix_view(static_cast<const double*>(points.data()), 400, 3), values.data());
  ASSERT_FALSE(peaks.empty());
  EXPECT_EQ(peaks[0], nearest);
  EXPECT_LE(peaks.size(), 8u) << "a smooth bump over scattered points gives few peaks";
}

}  // namespace
