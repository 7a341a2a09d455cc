// simplify_surface: a fine sphere decimated keeps its radius and passes the
// BEM checks; a 20,000-triangle surface becomes 5,120 triangles on 2,562
// vertices; an ellipsoid keeps its shape; bad counts and surfaces are
// refused with their kinds.
#include "meshes/simplify_surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../bem/icosphere.h"
#include "bem/check_head_surfaces.h"

using namespace eegscan;

namespace {

HeadSurface view_of(const TestMesh& mesh) {
  return {mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
          static_cast<int>(mesh.triangles.size() / 3)};
}

ErrorKind kind_of_failure(const HeadSurface& surface, int nTriangles) {
  try {
    simplify_surface(surface, nTriangles);
  } catch (const EegscanError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "simplify_surface to " << nTriangles << " returned";
  return ErrorKind::failed;
}

TEST(SimplifySurface, FineSphereToBemSizeKeepsItsRadius) {
  const TestMesh sphere = icosphere(5, 0.09);  // 20,480 triangles
  const SurfaceMesh coarse = simplify_surface(view_of(sphere), 1280);
  EXPECT_EQ(coarse.triangles.size(), 3u * 1280);
  EXPECT_EQ(coarse.vertices.size(), 642u);
  for (const Point3& v : coarse.vertices) {
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 0.09, 0.01 * 0.09);
  }
  const HeadSurface result = coarse.view();
  EXPECT_NO_THROW(check_head_surfaces(&result, 1));
}

TEST(SimplifySurface, TwentyThousandTrianglesBecome2562Vertices) {
  const TestMesh sphere = icosphere(5, 1.0);
  const SurfaceMesh fine = simplify_surface(view_of(sphere), 20000);
  ASSERT_EQ(fine.triangles.size(), 3u * 20000);
  const SurfaceMesh coarse = simplify_surface(fine.view(), 5120);
  EXPECT_EQ(coarse.triangles.size(), 3u * 5120);
  EXPECT_EQ(coarse.vertices.size(), 2562u);
}

TEST(SimplifySurface, EllipsoidKeepsItsShape) {
  // Semi-axes 1, 0.8, 0.5: every vertex of the result stays on the
  // ellipsoid ((x/a)^2 + (y/b)^2 + (z/c)^2 = 1 to within 1 %), the extent
  // along each axis is kept, and the surface passes the BEM checks.
  TestMesh ellipsoid = icosphere(5, 1.0);
  for (Point3& v : ellipsoid.vertices) v = {v.x, 0.8 * v.y, 0.5 * v.z};
  const SurfaceMesh coarse = simplify_surface(view_of(ellipsoid), 2000);
  double top = 0.0, side = 0.0;
  for (const Point3& v : coarse.vertices) {
    const double level = v.x * v.x + (v.y / 0.8) * (v.y / 0.8) + (v.z / 0.5) * (v.z / 0.5);
    EXPECT_NEAR(level, 1.0, 0.02);
    top = std::max(top, v.z);
    side = std::max(side, v.x);
  }
  EXPECT_NEAR(top, 0.5, 0.005);
  EXPECT_NEAR(side, 1.0, 0.01);
  const HeadSurface result = coarse.view();
  EXPECT_NO_THROW(check_head_surfaces(&result, 1));
}

TEST(SimplifySurface, RefusesBadCountsAndSurfaces) {
  const TestMesh sphere = icosphere(2, 1.0);  // 320 triangles
  TestMesh open = sphere;
  open.triangles.resize(open.triangles.size() - 3);
  TestMesh inward = sphere;
  for (std::size_t t = 0; t < inward.triangles.size(); t += 3) {
    std::swap(inward.triangles[t + 1], inward.triangles[t + 2]);
  }
  TestMesh flipOne = sphere;
  std::swap(flipOne.triangles[1], flipOne.triangles[2]);
  const struct {
    const TestMesh* mesh;
    int nTriangles;
    ErrorKind kind;
  } cases[] = {
      {&sphere, 101, ErrorKind::badInput},       {&sphere, 2, ErrorKind::badInput},
      {&sphere, 322, ErrorKind::badInput},       {&open, 100, ErrorKind::notClosed},
      {&inward, 100, ErrorKind::inwardSurface},  {&flipOne, 100, ErrorKind::badOrientation},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_of_failure(view_of(*c.mesh), c.nTriangles), c.kind) << c.nTriangles;
  }
  // The whole count returns the surface as it is.
  const SurfaceMesh same = simplify_surface(view_of(sphere), 320);
  EXPECT_EQ(same.triangles, sphere.triangles);
}

}  // namespace
