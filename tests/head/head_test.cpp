// Head models: the sphere fit and its errors, references, lattice grids and
// the lead field of a sphere head against the shell series it is built on;
// the hosts' sphere_head, source_grid and lead_field as C++ calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "common/error_kind.h"
#include "head/fit_sphere.h"
#include "head/head_lead_field.h"
#include "head/match_channels.h"
#include "head/lead_field.h"
#include "head/reference.h"
#include "head/source_grid.h"
#include "head/sphere_head.h"
#include "head/sphere_source_grid.h"
#include "shell/shell_lead_field.h"

using namespace eegscan;

namespace {

// Returns the kind of the EegscanError the call throws. If the call returns normally, the test
// records a failure and failed is returned, so the caller's comparison normally fails as well;
// other exception types are not caught here.
ErrorKind kind_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const EegscanError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::failed;
}

// The 40-point cap is shifted by (0.01, -0.02, 0.04) and then scaled by the unit, so at 1000 the
// fit must find centre (10, -20, 40) and radius 90; tolerances scale with the unit, so both runs
// demand the same relative accuracy.
TEST(FitSphere, RecoversAShiftedSphereInAnyUnit) {
  for (double unit : {1.0, 1000.0}) {
    SCOPED_TRACE(unit);
    std::vector<Point3> cap = electrode_cap(40);
    for (Point3& p : cap) p = {unit * (p.x + 0.01), unit * (p.y - 0.02), unit * (p.z + 0.04)};
    const std::vector<double> rows = point_rows(cap);
    const SphereFit fit = fit_sphere(matrix_view(rows.data(), 40, 3), SphereFitOptions());
    EXPECT_NEAR(fit.centre.x, 0.01 * unit, 1e-12 * unit);
    EXPECT_NEAR(fit.centre.y, -0.02 * unit, 1e-12 * unit);
    EXPECT_NEAR(fit.centre.z, 0.04 * unit, 1e-12 * unit);
    EXPECT_NEAR(fit.radius, 0.09 * unit, 1e-12 * unit);
    EXPECT_LT(fit.fitError, 1e-12 * unit);
  }
}

TEST(FitSphere, Errors) {
  const std::vector<double> four = point_rows({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
  const std::vector<double> flat = point_rows({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 1e-5}});
  const std::vector<double> withNaN = point_rows({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, NAN, 1}});
  // centreGiven and radiusGiven are set without changing the centre or radius themselves; the case
  // names below say what those values are taken to be.
  SphereFitOptions fixedCentre;
  fixedCentre.centreGiven = true;
  SphereFitOptions zeroRadius;
  zeroRadius.radiusGiven = true;
  struct Case {
    const char* name;
    MatrixView electrodes;
    SphereFitOptions options;
  };
  const Case cases[] = {
      {"three electrodes", matrix_view(four.data(), 3, 3), {}},
      {"nearly coplanar", matrix_view(flat.data(), 4, 3), {}},
      {"NaN", matrix_view(withNaN.data(), 4, 3), {}},
      {"NaN with the centre given", matrix_view(withNaN.data(), 4, 3), fixedCentre},
      {"radius zero", matrix_view(four.data(), 4, 3), zeroRadius},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kind_of([&] { fit_sphere(c.electrodes, c.options); }), ErrorKind::badInput);
  }
}

TEST(ApplyReference, AverageElectrodeAndNone) {
  // Three electrodes, two columns; the expected values by hand.
  const std::vector<double> m = {1, 2, 6, -3, 0, 3};
  struct Case {
    Reference reference;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {{ReferenceKind::none, -1}, {1, 2, 6, -3, 0, 3}},
      {{ReferenceKind::average, -1}, {-2, -1, 3, -3, 0, 3}},
      {{ReferenceKind::electrode, 1}, {-1, 0, 4, -3, 0, 3}},
      {{ReferenceKind::electrode, 2}, {-5, -4, 0, -6, -3, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> out = m;
    apply_reference(c.reference, matrix_view(out.data(), 3, 2));
    EXPECT_EQ(out, c.expected);
  }
  std::vector<double> out = m;
  // -1 and 3 lie just outside the indices 0 to 2 of three electrodes; both must be refused as
  // badIndex and, per the last check, leave the matrix untouched.
  for (long electrode : {-1L, 3L}) {
    EXPECT_EQ(kind_of([&] {
                apply_reference({ReferenceKind::electrode, electrode}, matrix_view(out.data(), 3, 2));
              }),
              ErrorKind::badIndex);
  }
  EXPECT_EQ(out, m) << "a refused reference changes nothing";
}

// Every point must lie within the radius minus the margin, 0.067, of the centre, with 1e-15 for
// rounding. Requiring each point to sort strictly after the previous one, by z, then y, then x,
// also rules out repeated points.
TEST(SphereSourceGrid, InsideWithMarginAndOrdered) {
  const Point3 centre{0.01, -0.02, 0.04};
  const std::vector<double> grid = sphere_source_grid(centre, 0.072, 0.01, 0.005);
  const long n = static_cast<long>(grid.size() / 3);
  ASSERT_GT(n, 1000);
  for (long i = 0; i < n; ++i) {
    const double d = std::sqrt(std::pow(grid[i] - centre.x, 2) + std::pow(grid[n + i] - centre.y, 2) +
                               std::pow(grid[2 * n + i] - centre.z, 2));
    ASSERT_LE(d, 0.072 - 0.005 + 1e-15);
    if (i > 0) {
      // x fastest, then y, then z.
      const bool later = grid[2 * n + i] > grid[2 * n + i - 1] ||
                         (grid[2 * n + i] == grid[2 * n + i - 1] &&
                          (grid[n + i] > grid[n + i - 1] ||
                           (grid[n + i] == grid[n + i - 1] && grid[i] > grid[i - 1])));
      ASSERT_TRUE(later) << i;
    }
  }
}

// A sphere head at the origin is the shell series itself, bit for bit, over
// several blocks of points and into a window of a larger output.
TEST(HeadLeadField, SphereAtTheOriginIsTheShellSeries) {
  const std::vector<Point3> cap = electrode_cap(13);
  const std::vector<double> electrodes = point_rows(cap);
  const std::vector<Point3> points = grid_in_head(2500, 4);
  const std::vector<double> pointRows = point_rows(points);
  const long n = static_cast<long>(points.size());
  HeadModel head;
  head.kind = HeadKind::sphere;
  head.sphere.radius = 0.09;
  head.sphere.electrodes = matrix_view(electrodes.data(), 13, 3);
  // A leading dimension of 15 for 13 rows leaves rows 13 and 14 of every column as padding preset
  // to -1, which head_lead_field must not write.
  const long ld = 15;
  std::vector<double> out(ld * 3 * n, -1.0), expected(13 * 3 * n);
  head_lead_field(head, matrix_view(pointRows.data(), n, 3), MutableMatrixView{out.data(), 13, 3 * n, ld});
  shell_lead_field(matrix_view(pointRows.data(), n, 3), matrix_view(electrodes.data(), 13, 3),
                   matrix_view(expected.data(), 13, 3 * n));
  for (long k = 0; k < 3 * n; ++k) {
    for (long j = 0; j < ld; ++j) {
      ASSERT_EQ(out[j + k * ld], j < 13 ? expected[j + 13 * k] : -1.0) << j << " " << k;
    }
  }

  // Moving the head and the points together changes nothing but rounding.
  const Point3 shift{0.003, -0.01, 0.04};
  std::vector<Point3> movedCap = cap, movedPoints = points;
  for (Point3& p : movedCap) p = {p.x + shift.x, p.y + shift.y, p.z + shift.z};
  for (Point3& p : movedPoints) p = {p.x + shift.x, p.y + shift.y, p.z + shift.z};
  const std::vector<double> movedElectrodes = point_rows(movedCap), movedRows = point_rows(movedPoints);
  head.sphere.centre = shift;
  head.sphere.electrodes = matrix_view(movedElectrodes.data(), 13, 3);
  std::vector<double> moved(13 * 3 * n);
  head_lead_field(head, matrix_view(movedRows.data(), n, 3), matrix_view(moved.data(), 13, 3 * n));
  double largest = 0.0, difference = 0.0;
  for (std::size_t k = 0; k < moved.size(); ++k) {
    largest = std::max(largest, std::fabs(expected[k]));
    difference = std::max(difference, std::fabs(moved[k] - expected[k]));
  }
  // The bound is relative to the largest entry of the unshifted field, so small entries are judged
  // against the field's overall scale.
  EXPECT_LE(difference, 1e-11 * largest);

  // An output of 12 rows for 13 electrodes is refused as badShape.
  EXPECT_EQ(kind_of([&] {
              head_lead_field(head, matrix_view(movedRows.data(), n, 3),
                              matrix_view(moved.data(), 12, 3 * n));
            }),
            ErrorKind::badShape);
}

// Rows matched to electrodes by label: any order, any ASCII case, other
// labels left out, excluded labels dropped; the kept electrodes in the
// head's order.
TEST(MatchChannels, ByLabelInTheHeadsOrder) {
  const std::vector<std::string> head = {"Fz", "Cz", "Pz", "Oz"};
  struct Case {
    const char* name;
    std::vector<std::string> rows, excluded;
    std::vector<long> electrodes, dataRows;
  };
  // In the shuffled case, Fz is found at row 1, Cz at 3, Pz at 2 and Oz at 0. With cz excluded,
  // electrode 1 is dropped, and Fz, Pz and Oz map to rows 3, 1 and 0.
  const Case cases[] = {
      {"as the head", {"Fz", "Cz", "Pz", "Oz"}, {}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"shuffled, case", {"oz", "FZ", "pz", "Cz"}, {}, {0, 1, 2, 3}, {1, 3, 2, 0}},
      {"EOG row", {"Fz", "HEOG", "Cz", "Pz", "Oz"}, {}, {0, 1, 2, 3}, {0, 2, 3, 4}},
      {"bad channel", {"Oz", "Pz", "Cz", "Fz", "EOG"}, {"cz"}, {0, 2, 3}, {3, 1, 0}},
      {"bad row missing", {"Fz", "Pz", "Oz"}, {"Cz"}, {0, 2, 3}, {0, 1, 2}},
      {"exclude a row", {"Fz", "Cz", "Pz", "Oz", "ECG"}, {"ECG"}, {0, 1, 2, 3}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelMatch match = match_channels(head, c.rows, c.excluded);
    EXPECT_EQ(match.electrodes, c.electrodes);
    EXPECT_EQ(match.rows, c.dataRows);
  }
  const std::vector<std::vector<std::string>> badRows = {
      {"Fz", "Cz", "Pz"},              // Oz has no row
      {"Fz", "Cz", "Pz", "Oz", "fz"},  // Fz twice
  };
  for (const auto& rows : badRows) {
    EXPECT_EQ(kind_of([&] { match_channels(head, rows, {}); }), ErrorKind::badInput);
  }
  // Excluding a label that is neither an electrode nor a row is refused.
  EXPECT_EQ(kind_of([&] { match_channels(head, head, {"T7"}); }), ErrorKind::badInput);
  // Labels are compared without case, so Fz and FZ make the head's own labels duplicates.
  EXPECT_EQ(kind_of([&] { match_channels({"Fz", "FZ"}, head, {}); }), ErrorKind::badInput);
  // The message lists the electrodes that have no row, in the head's order, joined by a comma and
  // a space.
  try {
    match_channels(head, {"Cz", "Pz"}, {});
  } catch (const EegscanError& error) {
    EXPECT_NE(std::string(error.what()).find("Fz, Oz"), std::string::npos) << error.what();
  }
}

// The hosts' functions as C++ calls carry their choices: pemrick's shells
// by default (one of radii and conductivities alone only with three
// shells), grids inside the innermost shell a half spacing from it by
// default, and the reference applied by blocks of columns (9000 columns
// cross a block's end) giving the same bits as applied at once.
TEST(HostFunctions, SphereHeadSourceGridAndLeadField) {
  const std::vector<double> electrodes = point_rows(electrode_cap(24));
  const MatrixView cap = matrix_view(electrodes.data(), 24, 3);
  const SphereHead sphere = sphere_head(cap, SphereHeadOptions());
  ASSERT_EQ(sphere.shellRadii.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    // The checks use exact equality, so each shell radius must be exactly that fraction times the
    // fitted radius, and each conductivity the listed value.
    EXPECT_EQ(sphere.shellRadii[k], kPemrickFractions[k] * sphere.fit.radius);
    EXPECT_EQ(sphere.conductivities[k], kPemrickConductivities[k]);
  }
  SphereHeadOptions fourRadii;
  fourRadii.fractionsGiven = true;
  fourRadii.fractions = {0.5, 0.8, 0.9, 1.0};
  // Four fractions with the default conductivities are refused.
  EXPECT_EQ(kind_of([&] { sphere_head(cap, fourRadii); }), ErrorKind::badInput);

  HeadModel head;
  head.sphere.centre = sphere.fit.centre;
  head.sphere.radius = sphere.fit.radius;
  head.sphere.electrodes = matrix_view(sphere.electrodes.data(), 24, 3);
  const double innermost = kPemrickFractions[0] * sphere.fit.radius;
  // By default the grid fills the innermost shell with a margin of 0.005, half the 0.01 spacing.
  EXPECT_EQ(source_grid(head, 0.01),
            sphere_source_grid(head.sphere.centre, innermost, 0.01, 0.005));
  SourceGridOptions noMargin;
  noMargin.marginGiven = true;
  // Setting marginGiven alone, without changing the margin, gives the same grid as a margin of
  // zero.
  EXPECT_EQ(source_grid(head, 0.01, noMargin),
            sphere_source_grid(head.sphere.centre, innermost, 0.01, 0.0));

  const std::vector<double> grid = source_grid(head, 0.007);
  const long n = static_cast<long>(grid.size() / 3);
  // A spacing of 0.007 gives more than 8292 columns, so the referenced lead field spans past a
  // block's end.
  ASSERT_GT(3 * n, 8192 + 100);
  const MatrixView points = matrix_view(grid.data(), n, 3);
  std::vector<double> out(24 * 3 * n), expected(24 * 3 * n);
  head_lead_field(head, points, matrix_view(expected.data(), 24, 3 * n));
  for (const Reference reference : {Reference{ReferenceKind::average, -1},
                                    Reference{ReferenceKind::electrode, 5}}) {
    std::vector<double> referenced = expected;
    apply_reference(reference, matrix_view(referenced.data(), 24, 3 * n));
    lead_field(head, points, reference, matrix_view(out.data(), 24, 3 * n));
    // Comparing whole vectors with EXPECT_EQ demands identical bits for both the average and the
    // single-electrode reference.
    EXPECT_EQ(out, referenced);
  }
}

}  // namespace
