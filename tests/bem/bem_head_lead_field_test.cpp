// bem_head_lead_field against bem_lead_field point by point, on three nested
// icospheres (320 triangles each), for both conductivity profiles and both
// orders of the inner-surface correction (per block, for calls with fewer
// dipole components than electrodes, and carried in the rows otherwise),
// over several blocks and with views whose leading dimensions exceed their
// rows; then its shape errors and its interruption between blocks.
#include "bem/bem_head_lead_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bem/bem_lead_field.h"
#include "bem/bem_matrices.h"
#include "bem/conductivity_profile.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "tests/bem/icosphere.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace {

// Everything the two lead-field functions need from the three-surface head, built once per
// conductivity profile.
struct Matrices {
  // Triangles of the outer, middle and inner surface, in that order; N is their sum.
  int triangleCounts[3];
  long N;
  // One Point3 per triangle, in the form bem_lead_field takes; cogRows holds the same centroids in
  // the layout that head_of passes as an N x 3 view.
  std::vector<Point3> CoG;
  std::vector<double> cogRows;  // N x 3, one centroid per row
  // B is N x N over all triangles; B3 is K x K over the K triangles of the inner surface.
  std::vector<double> B, B3;
};

Matrices build(const double* profile) {
  // Radii 1, 0.9 and 0.8 nest the surfaces from outer to inner; each surfaces entry points into
  // mesh, which lives only inside build, so m keeps only copied results.
  const TestMesh mesh[3] = {icosphere(2, 1.0), icosphere(2, 0.9), icosphere(2, 0.8)};
  HeadSurface surfaces[3];
  Matrices m;
  m.N = 0;
  for (int s = 0; s < 3; ++s) {
    surfaces[s] = {mesh[s].vertices.data(), static_cast<int>(mesh[s].vertices.size()),
                   mesh[s].triangles.data(), static_cast<int>(mesh[s].triangles.size() / 3)};
    m.triangleCounts[s] = surfaces[s].nTriangles;
    m.N += surfaces[s].nTriangles;
  }
  // K is the inner surface's triangle count, the last of the three.
  const long K = m.triangleCounts[2];
  m.CoG.resize(m.N);
  m.B.resize(m.N * m.N);
  m.B3.resize(K * K);
  // A valid head: the matrices are not singular.
  bem_matrices(profile, surfaces, 3, m.CoG.data(), matrix_view(m.B.data(), m.N, m.N),
               matrix_view(m.B3.data(), K, K), 0);
  m.cogRows.resize(3 * m.N);
  // Column-major N x 3: centroid t has its x at t, its y at t + N and its z at t + 2N.
  for (long t = 0; t < m.N; ++t) {
    m.cogRows[t] = m.CoG[t].x;
    m.cogRows[t + m.N] = m.CoG[t].y;
    m.cogRows[t + 2 * m.N] = m.CoG[t].z;
  }
  return m;
}

const Matrices& matrices(const double* profile) {
  // These function-local statics build each profile's matrices once, on first use, and every test
  // reuses them; any profile other than quillet gets the norveth matrices.
  static const Matrices quillet = build(quillet_conductivity_profile);
  static const Matrices norveth = build(norveth_conductivity_profile);
  return profile == quillet_conductivity_profile ? quillet : norveth;
}

// Electrodes: the first nE rows of B, passed as a view on B itself
// (leading dimension N).
BemHeadModel head_of(const Matrices& m, const double* profile, long nE) {
  BemHeadModel head;
  // The view is {data, rows, columns, leading dimension}; with nE below N, the electrode rows have
  // a leading dimension larger than their row count.
  head.electrodeRows = {m.B.data(), nE, m.N, m.N};
  const long K = m.triangleCounts[2];
  head.B3 = matrix_view(m.B3.data(), K, K);
  head.CoG = matrix_view(m.cogRows.data(), m.N, 3);
  for (int s = 0; s < 3; ++s) head.triangleCounts[s] = m.triangleCounts[s];
  head.conductivityProfile = profile;
  return head;
}

// n points inside the inner surface (radius 0.8), up to eccentricity 0.95.
std::vector<double> random_points(long n, unsigned seed) {
  // The seed is fixed, so every run draws the same points.
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> points(3 * n);
  for (long p = 0; p < n;) {
    const double x = uniform(generator), y = uniform(generator), z = uniform(generator);
    // Rejection sampling: draws from the cube that fall outside radius 0.95 are discarded, and p
    // advances only for a kept point, so after scaling every point lies within 0.76 of the centre.
    if (x * x + y * y + z * z > 0.95 * 0.95) continue;
    // Stored column-major as an n x 3 matrix, like cogRows.
    points[p] = 0.8 * x;
    points[p + n] = 0.8 * y;
    points[p + 2 * n] = 0.8 * z;
    ++p;
  }
  return points;
}

struct AgreementCase {
  const char* what;
  const double* profile;
  long nElectrodes;
  long nPoints;
};

// 960 triangles make blocks of 1456 points: 3000 points take three.
const AgreementCase kAgreementCases[] = {
    {"one point, correction per block, quillet", quillet_conductivity_profile, 16, 1},
    {"five points, correction per block, norveth", norveth_conductivity_profile, 16, 5},
    {"40 points, correction in the rows, quillet", quillet_conductivity_profile, 16, 40},
    {"3000 points in three blocks, norveth", norveth_conductivity_profile, 7, 3000},
};

TEST(BemHeadLeadField, AgreesWithBemLeadFieldPointByPoint) {
  for (const AgreementCase& c : kAgreementCases) {
    SCOPED_TRACE(c.what);
    const Matrices& m = matrices(c.profile);
    const BemHeadModel head = head_of(m, c.profile, c.nElectrodes);
    const std::vector<double> points = random_points(c.nPoints, 12);
    // out with two spare rows: its leading dimension exceeds its rows.
    const long ld = c.nElectrodes + 2;
    // -7 marks every entry so the spare rows can be checked afterwards.
    std::vector<double> out(ld * 3 * c.nPoints, -7.0);
    bem_head_lead_field(head, matrix_view(points.data(), c.nPoints, 3),
                        {out.data(), c.nElectrodes, 3 * c.nPoints, ld});

    // bem_lead_field takes the electrodes as row numbers; 0 .. nE-1 matches the first nE rows that
    // head_of passes.
    std::vector<int> sensorRows(c.nElectrodes);
    for (long i = 0; i < c.nElectrodes; ++i) sensorRows[i] = static_cast<int>(i);
    std::vector<double> W(3 * c.nElectrodes);
    double worst = 0.0;
    for (long p = 0; p < c.nPoints; ++p) {
      const Point3 r = {points[p], points[p + c.nPoints], points[p + 2 * c.nPoints]};
      // The reference takes one point per call and fills W as 3 x nE, so component a of electrode
      // i is W[3i + a].
      bem_lead_field(r, sensorRows.data(), static_cast<int>(c.nElectrodes), m.CoG.data(), 3,
                     m.triangleCounts, matrix_view(m.B.data(), m.N, m.N),
                     matrix_view(m.B3.data(), m.triangleCounts[2], m.triangleCounts[2]),
                     matrix_view(W.data(), 3, c.nElectrodes),
                     c.profile);
      double largest = 0.0, difference = 0.0;
      for (long i = 0; i < c.nElectrodes; ++i) {
        for (int a = 0; a < 3; ++a) {
          const double expected = W[3 * i + a];
          largest = std::max(largest, std::fabs(expected));
          // Point p's three components are in out's columns 3p .. 3p+2, so entry (i, 3p + a) is at
          // i + (3p + a) * ld.
          difference = std::max(difference, std::fabs(out[i + (3 * p + a) * ld] - expected));
        }
      }
      // The difference is taken relative to the point's largest reference value, so the 1e-12
      // bound does not depend on the scale of the lead field.
      worst = std::max(worst, difference / largest);
      // The spare rows stay untouched.
      for (int a = 0; a < 3; ++a) {
        ASSERT_EQ(out[c.nElectrodes + (3 * p + a) * ld], -7.0);
        ASSERT_EQ(out[c.nElectrodes + 1 + (3 * p + a) * ld], -7.0);
      }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", worst);
    // The worst ratio is recorded as a test property under the case's name, so it appears in the
    // test report.
    RecordProperty(c.what, text);
    EXPECT_LT(worst, 1e-12);
  }
}

TEST(BemHeadLeadField, PointOnACentroidGivesNaNInItsColumnsOnly) {
  const Matrices& m = matrices(quillet_conductivity_profile);
  const BemHeadModel head = head_of(m, quillet_conductivity_profile, 4);
  const long n = 2;
  // Point 0 at a centroid of the inner surface, point 1 at the centre.
  const Point3 onCentroid = m.CoG[m.N - 1];
  // Column-major 2 x 3: both x values, then both y values, then both z values.
  const double points[6] = {onCentroid.x, 0.0, onCentroid.y, 0.0, onCentroid.z, 0.0};
  std::vector<double> out(4 * 3 * n);
  bem_head_lead_field(head, matrix_view(points, n, 3), matrix_view(out.data(), 4, 3 * n));
  for (long i = 0; i < 4; ++i) {
    for (int a = 0; a < 3; ++a) {
      // Columns 0..2 belong to point 0 and must be NaN; columns 3..5 belong to point 1 and must
      // stay finite.
      EXPECT_TRUE(std::isnan(out[i + a * 4]));
      EXPECT_TRUE(std::isfinite(out[i + (3 + a) * 4]));
    }
  }
}

TEST(BemHeadLeadField, ShapeErrors) {
  const Matrices& m = matrices(quillet_conductivity_profile);
  const double points[6] = {0.1, 0.2, 0.0, 0.0, 0.3, 0.1};
  std::vector<double> out(4 * 6);
  struct ShapeCase {
    const char* what;
    void (*breakIt)(BemHeadModel&, MatrixView&, MutableMatrixView&);
  };
  // Each case breaks one dimension of a fresh head or view, and every case must throw badShape.
  const ShapeCase cases[] = {
      {"points 2 x 3 seen as 3 x 2",
       [](BemHeadModel&, MatrixView& p, MutableMatrixView&) { p = {p.data, 3, 2, 3}; }},
      {"out one column short",
       [](BemHeadModel&, MatrixView&, MutableMatrixView& o) { o.columns -= 1; }},
      {"out one row too many",
       [](BemHeadModel&, MatrixView&, MutableMatrixView& o) { o.rows += 1; }},
      {"CoG one row short",
       [](BemHeadModel& h, MatrixView&, MutableMatrixView&) { h.CoG.rows -= 1; }},
      {"counts not adding up",
       [](BemHeadModel& h, MatrixView&, MutableMatrixView&) { h.triangleCounts[0] -= 1; }},
      {"B3 of the wrong order",
       [](BemHeadModel& h, MatrixView&, MutableMatrixView&) { h.B3.columns -= 1; }},
      {"out's leading dimension below its rows",
       [](BemHeadModel&, MatrixView&, MutableMatrixView& o) { o.leadingDimension -= 1; }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    BemHeadModel head = head_of(m, quillet_conductivity_profile, 4);
    MatrixView p = matrix_view(points, 2, 3);
    MutableMatrixView o = matrix_view(out.data(), 4, 6);
    // Changes only the copies made just above, so the cases do not affect one another.
    c.breakIt(head, p, o);
    try {
      bem_head_lead_field(head, p, o);
      // Reached only when the call returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EegscanError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::badShape);
    }
  }
}

TEST(BemHeadLeadField, StopsBetweenBlocksWhenAsked) {
  const Matrices& m = matrices(quillet_conductivity_profile);
  const BemHeadModel head = head_of(m, quillet_conductivity_profile, 4);
  const std::vector<double> points = random_points(10, 3);
  std::vector<double> out(4 * 30);
  // With this PollScope in scope, the call must end in ErrorKind::interrupted rather than return.
  PollScope stop(0);
  EXPECT_EQ(error_kind_of([&] {
              bem_head_lead_field(head, matrix_view(points.data(), 10, 3),
                                  matrix_view(out.data(), 4, 30));
            }),
            ErrorKind::interrupted);
}

}  // namespace
