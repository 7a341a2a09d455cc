// Placing electrodes on a surface and reading the centroid values there:
// the closest point of a triangle in each of its seven regions, the nearest
// triangle of a closed surface, and the weights of each reading rule
// against functions they must reproduce exactly on a flat patch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "bem/electrode_weights.h"
#include "bem/place_electrodes.h"
#include "tests/bem/icosphere.h"

using namespace eegscan;

namespace {

struct ClosestCase {
  const char* region;
  Point3 p;
  Point3 expected;
};

// Triangle (0,0,0), (2,0,0), (0,2,0); points above the plane at height 1.
const ClosestCase kClosestCases[] = {
    {"face", {0.5, 0.5, 1.0}, {0.5, 0.5, 0.0}},
    {"corner a", {-1.0, -1.0, 1.0}, {0.0, 0.0, 0.0}},
    {"corner b", {3.0, -0.5, 1.0}, {2.0, 0.0, 0.0}},
    {"corner c", {-0.5, 3.0, 1.0}, {0.0, 2.0, 0.0}},
    {"edge ab", {1.0, -1.0, 1.0}, {1.0, 0.0, 0.0}},
    {"edge ca", {-1.0, 1.5, 1.0}, {0.0, 1.5, 0.0}},
    {"edge bc", {2.0, 2.0, 1.0}, {1.0, 1.0, 0.0}},
};

TEST(PlaceElectrodes, ClosestPointInEachRegionOfATriangle) {
  const Point3 a = {0, 0, 0}, b = {2, 0, 0}, c = {0, 2, 0};
  for (const ClosestCase& k : kClosestCases) {
    SCOPED_TRACE(k.region);
    const Point3 q = closest_point_on_triangle(k.p, a, b, c);
    EXPECT_NEAR(q.x, k.expected.x, 1e-15);
    EXPECT_NEAR(q.y, k.expected.y, 1e-15);
    EXPECT_NEAR(q.z, k.expected.z, 1e-15);
  }
}

TEST(PlaceElectrodes, NearestPointOfAClosedSurface) {
  // The octahedron |x| + |y| + |z| = 1: a point far out along (1, 1, 1)
  // lands on the centroid of the face x, y, z > 0 (triangle 0), one along
  // +x on the vertex (1, 0, 0), one inside on its nearest face.
  const TestMesh mesh = octahedron(1.0);
  const HeadSurface surface = {mesh.vertices.data(), 6, mesh.triangles.data(), 8};
  const double third = 1.0 / 3.0;
  // nE x 3, column-major.
  const double electrodes[9] = {2.0, 3.0, 0.1, 2.0, 0.0, 0.1, 2.0, 0.0, 0.2};
  double placed[9], shift[3];
  int triangle[3];
  place_electrodes(surface, matrix_view(electrodes, 3, 3), matrix_view(placed, 3, 3), triangle,
                   shift);
  EXPECT_EQ(triangle[0], 0);
  EXPECT_NEAR(placed[0], third, 1e-15);
  EXPECT_NEAR(placed[3], third, 1e-15);
  EXPECT_NEAR(placed[6], third, 1e-15);
  EXPECT_NEAR(shift[0], std::sqrt(3.0) * (2.0 - third), 1e-14);
  EXPECT_NEAR(placed[1], 1.0, 1e-15);
  EXPECT_NEAR(shift[1], 2.0, 1e-15);
  // (0.1, 0.1, 0.2) is 0.6 / sqrt(3) inside the face x + y + z = 1.
  EXPECT_EQ(triangle[2], 0);
  EXPECT_NEAR(shift[2], 0.6 / std::sqrt(3.0), 1e-15);
}

// A flat patch z = 0 of 2 x 6 x 6 triangles on the unit-spaced grid, and
// an electrode inside one of the middle triangles.
struct FlatPatch {
  std::vector<Point3> vertices;
  std::vector<int> triangles;
  std::vector<Point3> centroids;
};

FlatPatch flat_patch() {
  FlatPatch patch;
  const int n = 7;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) patch.vertices.push_back({0.9 * i + 0.1 * j, 1.1 * j, 0.0});
  }
  for (int j = 0; j + 1 < n; ++j) {
    for (int i = 0; i + 1 < n; ++i) {
      const int v = i + n * j;
      patch.triangles.insert(patch.triangles.end(), {v, v + 1, v + n + 1, v, v + n + 1, v + n});
    }
  }
  for (std::size_t t = 0; t < patch.triangles.size(); t += 3) {
    const Point3& a = patch.vertices[patch.triangles[t]];
    const Point3& b = patch.vertices[patch.triangles[t + 1]];
    const Point3& c = patch.vertices[patch.triangles[t + 2]];
    patch.centroids.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0.0});
  }
  return patch;
}

struct WeightCase {
  const char* what;
  ElectrodeValue value;
  std::function<double(double, double)> f;
  bool exact;
};

const WeightCase kWeightCases[] = {
    {"quadratic reproduces a quadratic", ElectrodeValue::quadratic,
     [](double x, double y) { return 1 + 2 * x - 3 * y + x * x + x * y - 2 * y * y; }, true},
    {"linear reproduces a plane", ElectrodeValue::linear,
     [](double x, double y) { return 1 + 2 * x - 3 * y; }, true},
    {"linear misses a quadratic", ElectrodeValue::linear,
     [](double x, double y) { return x * x + y * y; }, false},
    {"triangle reproduces a constant", ElectrodeValue::triangle,
     [](double, double) { return 4.0; }, true},
    {"triangle misses a plane", ElectrodeValue::triangle,
     [](double x, double) { return x; }, false},
};

TEST(ElectrodeWeights, EachRuleReproducesItsFunctions) {
  const FlatPatch patch = flat_patch();
  const int nTriangles = static_cast<int>(patch.triangles.size() / 3);
  const HeadSurface surface = {patch.vertices.data(), static_cast<int>(patch.vertices.size()),
                               patch.triangles.data(), nTriangles};
  // In triangle 2 * (3 + 6 * 3) = 42, away from its centroid.
  const int triangle = 42;
  const Point3& a = patch.vertices[patch.triangles[3 * triangle]];
  const Point3& b = patch.vertices[patch.triangles[3 * triangle + 1]];
  const Point3& c = patch.vertices[patch.triangles[3 * triangle + 2]];
  const double electrode[3] = {0.6 * a.x + 0.3 * b.x + 0.1 * c.x,
                               0.6 * a.y + 0.3 * b.y + 0.1 * c.y, 0.0};
  std::vector<double> weights(nTriangles);
  for (const WeightCase& k : kWeightCases) {
    SCOPED_TRACE(k.what);
    electrode_weights(surface, patch.centroids.data(), &triangle, matrix_view(electrode, 1, 3),
                      k.value, matrix_view(weights.data(), nTriangles, 1));
    double value = 0.0, sum = 0.0;
    for (int t = 0; t < nTriangles; ++t) {
      value += weights[t] * k.f(patch.centroids[t].x, patch.centroids[t].y);
      sum += weights[t];
    }
    EXPECT_NEAR(sum, 1.0, 1e-13);
    const double expected = k.f(electrode[0], electrode[1]);
    if (k.exact) {
      EXPECT_NEAR(value, expected, 1e-12);
    } else {
      EXPECT_GT(std::fabs(value - expected), 1e-3);
    }
  }
}

}  // namespace
