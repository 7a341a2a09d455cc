// MUSIC maps from the signal subspace against those from the noise vectors:
// the same values to 1e-10 relative wherever V1 is finite, the same peaks,
// and the noise vectors' own doubles at the points near a peak where the
// subtraction would cancel. Shell lead fields of a 1 cm lattice, 64
// electrodes, three dipoles at lattice points, fixed seeds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_workload.h"
#include "recorded/data_subspace.h"
#include "recorded/lattice_peaks.h"
#include "recorded/matrix_lead_field_source.h"
#include "recorded/music_map.h"
#include "recorded/music_metric_from_signal.h"
#include "recorded/working_space.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

namespace {

// Compares bit patterns, not values, so a NaN matches a NaN with the same bits, while +0 and -0
// count as different.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One MUSIC map: V1 and V2 hold one value per grid point, and orientation is an n x 3 column-major
// block.
struct Map {
  std::vector<double> V1, V2, orientation;
};

// Wraps the lead field in a source tied to the working space, sizes the outputs from its point
// count, and fills them with music_map in the requested form.
Map map_of(const MatrixView& leadField, const SignalSubspace& subspace, long dimension,
           const WorkingSpace& space, MusicForm form) {
  MatrixLeadFieldSource source(leadField, space);
  const long n = source.point_count();
  Map map{std::vector<double>(n), std::vector<double>(n), std::vector<double>(3 * n)};
  music_map(source, dimension, subspace, form, map.V1.data(), map.V2.data(),
            matrix_view(map.orientation.data(), n, 3));
  return map;
}

TEST(MusicMetricFromSignal, SameValuesAndPeaksAsTheNoiseVectors) {
  const int nSensors = 64;
  std::vector<Point3> grid;
  // Grid points at 1 cm steps inside a sphere of radius 7 cm, kept where x^2 + y^2 + z^2 <= 49.
  for (int x = -7; x <= 7; ++x)
    for (int y = -7; y <= 7; ++y)
      for (int z = -7; z <= 7; ++z)
        if (x * x + y * y + z * z <= 49) grid.push_back({0.01 * x, 0.01 * y, 0.01 * z});
  const long nPoints = static_cast<long>(grid.size());
  const std::vector<double> gridRows = point_rows(grid);
  const std::vector<double> sensorRows = point_rows(electrode_cap(nSensors));
  // Lead field of nSensors rows and three columns per grid point, so point p uses columns 3p, 3p +
  // 1 and 3p + 2.
  std::vector<double> L(static_cast<std::size_t>(nSensors) * 3 * nPoints);
  shell_lead_field(matrix_view(gridRows.data(), nPoints, 3),
                   matrix_view(sensorRows.data(), nSensors, 3),
                   matrix_view(L.data(), nSensors, 3 * nPoints));
  const MatrixView leadField = matrix_view(L.data(), nSensors, 3 * nPoints);

  // Noise from plain (peaks of V1 near 1e3) to nearly none (near 1e14),
  // signal dimensions at and above the sources', two references.
  struct Case {
    double noise;
    int signalDimension;
    Reference reference;
  };
  Reference average;
  average.kind = ReferenceKind::average;
  const Case cases[] = {{0.1, 3, Reference{}}, {1e-3, 3, average}, {1e-7, 3, Reference{}},
                        {0.05, 6, average}, {1e-9, 5, average}};
  // Grid indices of the three dipoles; dipole d points along axis d, which is why it reads column
  // 3 * sources[d] + d.
  const long sources[3] = {200, 700, 1100};
  const int nSamples = 400;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.noise);
    std::mt19937_64 random(5);
    std::normal_distribution<double> normal;
    std::vector<double> data(static_cast<std::size_t>(nSensors) * nSamples, 0.0);
    // Each sample sums the three dipoles' lead-field columns, each weighted by its own normal
    // moment; data is nSensors x nSamples, column-major.
    for (int t = 0; t < nSamples; ++t) {
      for (int d = 0; d < 3; ++d) {
        const double moment = normal(random);
        for (int i = 0; i < nSensors; ++i) {
          data[i + t * nSensors] += moment * leadField(i, 3 * sources[d] + d);
        }
      }
    }
    // The noise is scaled to the largest absolute clean value, so k.noise is a fraction of the
    // signal's peak.
    double scale = 0.0;
    for (double x : data) scale = std::max(scale, std::fabs(x));
    for (double& x : data) x += k.noise * scale * normal(random);

    const WorkingSpace space = working_space(k.reference, MatrixView{}, nSensors);
    const WorkingData working =
        working_data(space, matrix_view(data.data(), nSensors, nSamples), true);
    const SignalSubspace subspace = data_subspace(working, 0.0, k.signalDimension);
    const Map noise = map_of(leadField, subspace, space.dimension, space, MusicForm::noiseVectors);
    const Map signal = map_of(leadField, subspace, space.dimension, space, MusicForm::signalSubspace);

    double worst = 0.0, largest = 0.0;
    long recomputed = 0;
    for (long p = 0; p < nPoints; ++p) {
      largest = std::max(largest, noise.V1[p]);
      // Points with V1 * kSignalFormFloor above 1.1 must reproduce the noise vectors' bits
      // exactly; the 10% margin leaves points close to 1 to the relative check.
      if (noise.V1[p] * kSignalFormFloor > 1.1) {
        // Inside the floor: the noise vectors' own doubles.
        ++recomputed;
        ASSERT_TRUE(same_bits(signal.V1[p], noise.V1[p])) << p;
        ASSERT_TRUE(same_bits(signal.V2[p], noise.V2[p])) << p;
        continue;
      }
      // A non-finite V1 gets neither check, because the relative difference below would have no
      // meaning.
      if (!std::isfinite(noise.V1[p])) continue;
      // Runs the same check on V1 and V2, choosing the matching signal-form vector by comparing
      // addresses.
      for (const std::vector<double>* values : {&noise.V1, &noise.V2}) {
        const std::vector<double>& other = values == &noise.V1 ? signal.V1 : signal.V2;
        const double relative = std::fabs(other[p] - (*values)[p]) / std::fabs((*values)[p]);
        worst = std::max(worst, relative);
        ASSERT_LE(relative, 1e-10) << p << ": " << (*values)[p] << " " << other[p];
      }
    }
    const MatrixView gridView = matrix_view(gridRows.data(), nPoints, 3);
    // The peak lists must match element for element, order included.
    EXPECT_EQ(lattice_peaks(gridView, signal.V1.data()), lattice_peaks(gridView, noise.V1.data()));
    // The property name carries the case's position, found from k's offset in cases.
    RecordProperty("worst_relative_" + std::to_string(&k - cases), std::to_string(worst));
    std::printf("noise %g, k %d: largest V1 %.3g, worst relative difference %.2g, %ld points "
                "from the noise vectors\n",
                k.noise, k.signalDimension, largest, worst, recomputed);
  }
}

}  // namespace
