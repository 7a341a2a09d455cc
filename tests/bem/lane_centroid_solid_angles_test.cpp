// lane_centroid_solid_angles against centroid_solid_angles (bem_matrices'
// values), and its arctangent against glibc's atan2 on the cases that
// decide a quadrant (zeros of either sign, ties, either axis) and on random
// pairs of magnitudes 1e-3 to 1e3.
#include "bem/lane_centroid_solid_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bem/centroid_solid_angles.h"
#include "bem/lane_surface_solid_angles.h"
#include "bem/surface_solid_angle.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

// |a - b| in units of the last place of b.
double ulps(double a, double b) {
  if (a == b) return 0.0;
  const double unit = std::nextafter(std::fabs(b), INFINITY) - std::fabs(b);
  return std::fabs(a - b) / unit;
}

TEST(LaneAtan2, WithinTwoUnitsInTheLastPlaceOfGlibc) {
  // y, x: the axes and zeros of both signs, ties |y| = |x|, the branch
  // points t = 0.66 and tan(pi/8), tiny and huge ratios.
  const double cases[][2] = {{0.0, 1.0},   {0.0, -1.0},  {-0.0, 1.0},  {-0.0, -1.0}, {0.0, -0.0},
                             {-0.0, -0.0}, {0.0, 0.0},   {1.0, 0.0},   {-1.0, 0.0},  {1.0, -0.0},
                             {1.0, 1.0},   {-1.0, 1.0},  {1.0, -1.0},  {-1.0, -1.0}, {0.66, 1.0},
                             {-0.66, 1.0}, {1.0, 0.66},  {0.41421356237309503, 1.0},
                             {1e-300, 1.0}, {1.0, 1e-300}, {-1e-300, -1.0}, {3.0, -1e300}};
  const int nCases = sizeof cases / sizeof cases[0];
  std::vector<double> y, x;
  for (const auto& c : cases) {
    y.push_back(c[0]);
    x.push_back(c[1]);
  }
  std::mt19937_64 generator(5);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> exponent(-3.0, 3.0);
  while (y.size() < 800000) {
    y.push_back(normal(generator) * std::pow(10.0, exponent(generator)));
    x.push_back(normal(generator) * std::pow(10.0, exponent(generator)));
  }
  double worst = 0.0;
  for (std::size_t k = 0; k + 8 <= y.size(); k += 8) {
    double out[8];
    lane_atan2(&y[k], &x[k], out);
    for (int l = 0; l < 8; ++l) {
      const double expected = std::atan2(y[k + l], x[k + l]);
      if (k + l < static_cast<std::size_t>(nCases)) {
        // The quadrant cases exactly, signed zeros included.
        EXPECT_LE(ulps(out[l], expected), 1.0) << "case " << k + l;
        EXPECT_EQ(std::signbit(out[l]), std::signbit(expected)) << "case " << k + l;
      }
      worst = std::max(worst, ulps(out[l], expected));
    }
  }
  EXPECT_LE(worst, 2.0);
}

TEST(LaneCentroidSolidAngles, AsCentroidSolidAnglesToTwoUnitsInTheLastPlace) {
  // An icosphere and a shifted, smaller one together: 1,680 triangles (not
  // a multiple of the lanes), near and far pairs, both orientations seen.
  const TestMesh outer = icosphere(3, 0.09), inner = icosphere(2, 0.05);
  std::vector<Point3> corners, centroids;
  for (const TestMesh* mesh : {&outer, &inner}) {
    const double shift = mesh == &inner ? 0.01 : 0.0;
    for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
      Point3 p[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = mesh->vertices[mesh->triangles[t + k]];
        p[k].x += shift;
        corners.push_back(p[k]);
      }
      centroids.push_back({(p[0].x + p[1].x + p[2].x) / 3.0, (p[0].y + p[1].y + p[2].y) / 3.0,
                           (p[0].z + p[1].z + p[2].z) / 3.0});
    }
  }
  const long n = static_cast<long>(centroids.size()) - 3;  // 1,677: a ragged last lane group
  ASSERT_NE(n % 8, 0);
  std::vector<double> expected(n * n), lanes(n * n), twoThreads(n * n);
  centroid_solid_angles(corners.data(), centroids.data(), n, matrix_view(expected.data(), n, n), 1);
  lane_centroid_solid_angles(corners.data(), centroids.data(), n, matrix_view(lanes.data(), n, n), 1);
  lane_centroid_solid_angles(corners.data(), centroids.data(), n,
                             matrix_view(twoThreads.data(), n, n), 2);
  EXPECT_EQ(lanes, twoThreads);
  double worst = 0.0;
  for (long k = 0; k < n * n; ++k) worst = std::max(worst, ulps(lanes[k], expected[k]));
  // The arctangent's 2 units, doubled with the angle (an exact product).
  EXPECT_LE(worst, 2.0);
}

TEST(LaneSurfaceSolidAngles, AsSurfaceSolidAngleToRoundingInsideAndOutside) {
  // An icosphere's 1,280 triangles seen from points inside (the totals
  // 4*pi) and outside (0), far and within 1e-3 of its radius beside a
  // triangle's centroid, 36 points in all, not a multiple of the lanes.
  const TestMesh mesh = icosphere(3, 0.09);
  const HeadSurface surface = {mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                               mesh.triangles.data(), static_cast<int>(mesh.triangles.size() / 3)};
  std::vector<Point3> points;
  for (int k = 0; k < 9; ++k) {
    const int* corner = mesh.triangles.data() + 3 * 137 * k;
    const Point3 &a = mesh.vertices[corner[0]], &b = mesh.vertices[corner[1]],
                 &c = mesh.vertices[corner[2]];
    const Point3 v = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
    for (double factor : {0.5, 0.999, 1.001, 2.0}) {
      points.push_back({factor * v.x, factor * v.y, factor * v.z});
    }
  }
  std::vector<double> totals(points.size());
  lane_surface_solid_angles(points.data(), static_cast<long>(points.size()), surface,
                            totals.data());
  const double pi = 3.141592653589793;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double expected = surface_solid_angle(points[k], surface);
    // 1,280 terms each within 2 units in the last place of |term| <= 2 pi.
    EXPECT_NEAR(totals[k], expected, 1e-12) << "point " << k;
    EXPECT_NEAR(totals[k], (k % 4 < 2 ? 4.0 * pi : 0.0), 1e-9) << "point " << k;
  }
}

}  // namespace
