// check_surfaces: a valid head passes with its gaps measured; each kind of
// broken surface or pair is reported (never thrown) with where it is, and
// the verdicts agree with check_head_surfaces.
#include "meshes/check_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../bem/icosphere.h"

using namespace eegscan;

namespace {

HeadSurface view_of(const TestMesh& mesh) {
  return {mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
          static_cast<int>(mesh.triangles.size() / 3)};
}

const SurfaceProblem* find_problem(const std::vector<SurfaceProblem>& problems, ErrorKind kind) {
  for (const SurfaceProblem& p : problems) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

TEST(CheckSurfaces, NestedSpheresPassWithTheirGaps) {
  // Radii 90, 81, 72 mm: 9 mm between each pair, less the sag of the outer
  // surface's flat triangles (at most 0.3 mm at 1,280 triangles).
  const TestMesh meshes[3] = {icosphere(3, 0.09), icosphere(3, 0.081), icosphere(3, 0.072)};
  const HeadSurface surfaces[3] = {view_of(meshes[0]), view_of(meshes[1]), view_of(meshes[2])};
  const SurfacesReport report = check_surfaces(surfaces, 3);
  EXPECT_TRUE(report.ok);
  for (const SurfaceCheck& s : report.surfaces) {
    EXPECT_TRUE(s.ok && s.closed && s.outward && s.noSelfIntersection && s.noDegenerateTriangle);
    EXPECT_TRUE(s.problems.empty());
  }
  ASSERT_EQ(report.pairs.size(), 2u);
  for (const PairCheck& pair : report.pairs) {
    EXPECT_TRUE(pair.checked && pair.nested);
    EXPECT_GT(pair.minDistance, 0.009 - 0.0003);
    EXPECT_LE(pair.minDistance, 0.009);
    EXPECT_GE(pair.meanDistance, pair.minDistance);
    EXPECT_LE(pair.meanDistance, 0.009);
  }
}

TEST(CheckSurfaces, ReportsEachBrokenSurfaceWithWhere) {
  const TestMesh sphere = icosphere(2, 1.0);
  TestMesh open = sphere;
  open.triangles.resize(open.triangles.size() - 6);  // two triangles gone
  TestMesh flipOne = sphere;
  std::swap(flipOne.triangles[1], flipOne.triangles[2]);
  TestMesh inward = sphere;
  for (std::size_t t = 0; t < inward.triangles.size(); t += 3) {
    std::swap(inward.triangles[t + 1], inward.triangles[t + 2]);
  }
  TestMesh flat = sphere;  // triangle 0's third corner on its first edge
  const int* c = flat.triangles.data();
  flat.vertices[c[2]] = {(flat.vertices[c[0]].x + flat.vertices[c[1]].x) / 2,
                         (flat.vertices[c[0]].y + flat.vertices[c[1]].y) / 2,
                         (flat.vertices[c[0]].z + flat.vertices[c[1]].z) / 2};
  TestMesh crossing = sphere;  // a vertex pushed through the far side
  crossing.vertices[0] = {-1.5 * sphere.vertices[0].x, -1.5 * sphere.vertices[0].y,
                          -1.5 * sphere.vertices[0].z};
  const struct {
    const TestMesh* mesh;
    ErrorKind kind;
    long count;  // cases listed, -1: any
    const char* what;
  } cases[] = {
      {&open, ErrorKind::notClosed, 4, "two neighbouring triangles missing: the hole's 4 edges"},
      {&flipOne, ErrorKind::badOrientation, 3, "one triangle flipped: its three edges"},
      {&inward, ErrorKind::inwardSurface, 1, "every triangle flipped"},
      {&flat, ErrorKind::degenerateTriangle, -1, "a triangle of zero area"},
      {&crossing, ErrorKind::selfIntersecting, 1, "a vertex through the far side"},
  };
  for (const auto& c : cases) {
    const HeadSurface surface = view_of(*c.mesh);
    const SurfacesReport report = check_surfaces(&surface, 1);
    EXPECT_FALSE(report.ok) << c.what;
    ASSERT_EQ(report.surfaces.size(), 1u);
    const SurfaceCheck& check = report.surfaces[0];
    EXPECT_FALSE(check.ok) << c.what;
    const SurfaceProblem* problem = find_problem(check.problems, c.kind);
    ASSERT_NE(problem, nullptr) << c.what;
    if (c.count >= 0) {
      EXPECT_EQ(problem->count, c.count) << c.what;
    }
    EXPECT_FALSE(problem->message.empty()) << c.what;
    if (c.kind == ErrorKind::notClosed) {
      EXPECT_FALSE(check.closed);
    }
    if (c.kind == ErrorKind::badOrientation || c.kind == ErrorKind::inwardSurface) {
      EXPECT_FALSE(check.outward) << c.what;
    }
    if (c.kind == ErrorKind::degenerateTriangle) {
      EXPECT_FALSE(check.noDegenerateTriangle);
      EXPECT_TRUE(std::count(problem->triangles.begin(), problem->triangles.end(), 0) == 1);
    }
    if (c.kind == ErrorKind::selfIntersecting) {
      EXPECT_FALSE(check.noSelfIntersection);
      EXPECT_EQ(problem->triangles.size(), 2u);
    }
  }
}

TEST(CheckSurfaces, ReportsSurfacesThatAreNotNested) {
  // The "inner" sphere larger than the outer one: every vertex of it lies
  // outside, every vertex of the outer one inside it.
  const TestMesh outer = icosphere(2, 1.0), inner = icosphere(2, 1.1);
  const HeadSurface surfaces[2] = {view_of(outer), view_of(inner)};
  const SurfacesReport report = check_surfaces(surfaces, 2);
  EXPECT_FALSE(report.ok);
  EXPECT_TRUE(report.surfaces[0].ok && report.surfaces[1].ok);
  const PairCheck& pair = report.pairs[0];
  EXPECT_TRUE(pair.checked);
  EXPECT_FALSE(pair.nested);
  long misplaced = 0;
  for (const SurfaceProblem& p : pair.problems) {
    EXPECT_EQ(p.kind, ErrorKind::notNested);
    if (!p.vertices.empty()) misplaced += p.count;
  }
  EXPECT_EQ(misplaced, 2 * 162);
  EXPECT_NEAR(pair.minDistance, 0.1, 0.02);
}

}  // namespace
