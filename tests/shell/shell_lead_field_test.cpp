// The three-shell lead field against the worked values of the model (ten
// significant digits) and the coefficient table bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/bench_workload.h"
#include "shell/shell_coefficients.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

namespace {

// Lead field of all sources at all sensors, as rows of 3 * sources.
std::vector<std::vector<double>> lead_field(const std::vector<Point3>& sources,
                                            const std::vector<Point3>& sensors) {
  const long nSources = static_cast<long>(sources.size());
  const long nSensors = static_cast<long>(sensors.size());
  const std::vector<double> sourceRows = point_rows(sources);
  const std::vector<double> sensorRows = point_rows(sensors);
  std::vector<double> block(nSensors * 3 * nSources, -1.0);
  shell_lead_field(matrix_view(sourceRows.data(), nSources, 3),
                   matrix_view(sensorRows.data(), nSensors, 3),
                   matrix_view(block.data(), nSensors, 3 * nSources));
  std::vector<std::vector<double>> rows(sensors.size(), std::vector<double>(3 * nSources));
  for (long j = 0; j < nSensors; ++j) {
    for (long k = 0; k < 3 * nSources; ++k) rows[j][k] = block[j + k * nSensors];
  }
  return rows;
}

// Agreement to ten significant digits of a value quoted to ten digits; exact
// zeros must be exact.
void expect_ten_digits(double actual, double expected) {
  if (expected == 0.0) {
    EXPECT_EQ(actual, 0.0);
  } else {
    const double lastDigit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 9);
    EXPECT_NEAR(actual, expected, 0.5 * lastDigit) << "expected " << expected;
  }
}

TEST(ShellCoefficients, ReferenceValuesBitForBit) {
  double c[kShellTerms + 1];
  shell_coefficients(c);
  EXPECT_EQ(c[1], 2.7178501411440084);
  EXPECT_EQ(c[2], 3.4822603275086386);
  EXPECT_EQ(c[10], 5.732968085834503);
  EXPECT_EQ(c[100], 46.38725886886847);
}

TEST(ShellCoefficients, StoredConstantsAreTheComputedDoubles) {
  EXPECT_EQ(0.7200000000000001, 0.8 * 0.9);
  EXPECT_EQ(1.0655000000000001, 1.0 + 0.0655);
}

struct WorkedCase {
  const char* name;
  std::vector<Point3> sources;
  std::vector<Point3> sensors;
  std::vector<std::vector<double>> expected;
};

TEST(ShellLeadField, WorkedValues) {
  const std::vector<WorkedCase> cases = {
      {"source at the centre",
       {{0, 0, 0}},
       {{0, 0, 0.09}, {0.09, 0, 0}},
       {{0, 0, 133.5059522}, {133.5059522, 0, 0}}},
      {"both poles",
       {{0, 0, 0.05}},
       {{0, 0, 0.09}, {0, 0, -0.09}},
       {{0, 0, 370.937176}, {0, 0, -75.16329849}}},
      {"general three-sensor case",
       {{0.01, 0.02, 0.03}},
       {{0.09, 0, 0}, {0, 0.09, 0}, {0, 0, 0.09}},
       {{136.2047392, -20.92861868, -31.39292802},
        {-14.04437574, 161.4214735, -42.13312721},
        {-20.75421431, -41.50842863, 203.8446223}}},
      {"two sources",
       {{0, 0, 0.05}, {0.03, 0, 0}},
       {{0, 0, 0.09}, {0, 0.09, 0}},
       {{0, 0, 370.937176, -25.96225384, 0, 123.8663621},
        {0, 110.1849251, -37.38058954, -25.96225384, 123.8663621, 0}}},
      {"sensor beyond R on the source axis takes the pole sum",
       {{0, 0, 0.05}},
       {{0, 0.09, 0}, {0, 0, 0.1}},
       {{0, 110.1849251, -37.38058954}, {0, 0, 1078.647386}}},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = lead_field(c.sources, c.sensors);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      for (std::size_t k = 0; k < rows[j].size(); ++k) expect_ten_digits(rows[j][k], c.expected[j][k]);
    }
  }
}

TEST(ShellLeadField, TinyAngleDropsOnlyTheTangentialPart) {
  // 1e-7 rad off the axis: the sine exceeds the pole threshold, so the general
  // sum runs, but the tangent vector is negligible and only the radial part
  // (along the source direction z) remains.
  const double angle = 1e-7;
  const auto rows =
      lead_field({{0, 0, 0.05}}, {{0.09 * std::sin(angle), 0, 0.09 * std::cos(angle)}});
  EXPECT_EQ(rows[0][0], 0.0);
  EXPECT_EQ(rows[0][1], 0.0);
  EXPECT_NEAR(rows[0][2], 370.937176, 1e-5);
}

TEST(ShellLeadField, UnitOfLengthDoesNotChangeTheField) {
  // Source at 0.1 R, sensor 5 degrees off its axis: in metres |T| is far below
  // the absolute tangent threshold, yet the tangential part must stay.
  const double angle = 5.0 * M_PI / 180.0;
  const auto metres =
      lead_field({{0, 0, 0.009}}, {{0.09 * std::sin(angle), 0, 0.09 * std::cos(angle)}});
  const auto millimetres =
      lead_field({{0, 0, 9.0}}, {{90.0 * std::sin(angle), 0, 90.0 * std::cos(angle)}});
  EXPECT_GT(metres[0][0], 14.0);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(metres[0][a], millimetres[0][a] * 1e6, 1e-12 * std::fabs(metres[0][2]));
  }
}

TEST(ShellLeadField, NoSourcesWritesNothing) {
  const double sensor[3] = {0, 0, 0.09};
  double row[3] = {-1, -1, -1};
  shell_lead_field(MatrixView{nullptr, 0, 3, 0}, matrix_view(sensor, 1, 3), matrix_view(row, 1, 0));
  EXPECT_EQ(row[0], -1);
  EXPECT_EQ(row[2], -1);
}

// Views with a leading dimension larger than their rows (a window on a
// bigger array): only the window is read and written.
TEST(ShellLeadField, StridedViewsReadAndWriteOnlyTheirWindow) {
  const std::vector<Point3> sources = {{0.01, 0.02, 0.03}, {0, 0, 0.05}, {0.03, 0, 0}};
  const std::vector<Point3> sensors = {{0.09, 0, 0}, {0, 0.09, 0}, {0, 0, 0.09}};
  const auto expected = lead_field(sources, sensors);
  // Sources in rows 1..3 of a 5 x 3 array, sensors in rows 0..2 of 4 x 3.
  std::vector<double> sourceArray(15, 1e300), sensorArray(12, 0.5);
  for (int i = 0; i < 3; ++i) {
    const double s[3] = {sources[i].x, sources[i].y, sources[i].z};
    const double e[3] = {sensors[i].x, sensors[i].y, sensors[i].z};
    for (int a = 0; a < 3; ++a) {
      sourceArray[1 + i + 5 * a] = s[a];
      sensorArray[i + 4 * a] = e[a];
    }
  }
  const long ld = 5;
  std::vector<double> out(ld * 9, -7.0);
  shell_lead_field(MatrixView{sourceArray.data() + 1, 3, 3, 5},
                   MatrixView{sensorArray.data(), 3, 3, 4}, MutableMatrixView{out.data(), 3, 9, ld});
  for (long k = 0; k < 9; ++k) {
    for (long j = 0; j < ld; ++j) {
      if (j < 3) {
        EXPECT_EQ(out[j + k * ld], expected[j][k]);
      } else {
        EXPECT_EQ(out[j + k * ld], -7.0) << "outside the window";
      }
    }
  }
}

}  // namespace
