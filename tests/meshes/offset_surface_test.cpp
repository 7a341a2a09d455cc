// offset_surface: the offset of a sphere is the sphere of the summed radius;
// a deep inward offset of an ellipsoid (beyond the radius of curvature at its
// tips, where the plain offset folds) stays a valid surface inside the
// given one; bad surfaces and distances are refused with their kinds.
#include "meshes/offset_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../bem/icosphere.h"
#include "bem/check_head_surfaces.h"
#include "bem/find_self_intersection.h"

using namespace eegscan;

namespace {

HeadSurface view_of(const TestMesh& mesh) {
  return {mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
          static_cast<int>(mesh.triangles.size() / 3)};
}

TestMesh ellipsoid(int levels, double a, double b, double c) {
  TestMesh mesh = icosphere(levels, 1.0);
  for (Point3& v : mesh.vertices) v = {a * v.x, b * v.y, c * v.z};
  return mesh;
}

ErrorKind kind_of_failure(const HeadSurface& surface, double distance) {
  try {
    offset_surface(surface, distance);
  } catch (const EegscanError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "offset by " << distance << " returned";
  return ErrorKind::failed;
}

TEST(OffsetSurface, SphereOffsetIsTheSphereOfTheSummedRadius) {
  // Radius 0.09 (a head in metres) moved by -1 cm, +5 mm, -3 cm.
  const TestMesh sphere = icosphere(3, 0.09);
  for (double distance : {-0.01, 0.005, -0.03}) {
    const SurfaceMesh offset = offset_surface(view_of(sphere), distance);
    ASSERT_EQ(offset.triangles, sphere.triangles);
    double worst = 0.0;
    for (const Point3& v : offset.vertices) {
      worst = std::max(worst, std::fabs(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) -
                                        (0.09 + distance)));
    }
    // The area-weighted normals of an icosphere are radial to about 1e-4.
    EXPECT_LE(worst, 2e-4 * std::fabs(distance)) << "distance " << distance;
  }
}

TEST(OffsetSurface, DeepInwardOffsetOfAnEllipsoidStaysValidAndInside) {
  // Semi-axes 1, 0.8, 0.5: the radius of curvature at the tips of the long
  // axis is 0.25 in the x-z plane, so moving 0.3 inward folds the plain
  // offset there.
  const TestMesh given = ellipsoid(3, 1.0, 0.8, 0.5);
  const SurfaceMesh offset = offset_surface(view_of(given), -0.3);
  const HeadSurface pair[2] = {view_of(given), offset.view()};
  EXPECT_NO_THROW(check_head_surfaces(pair, 2));
  // Along the short axis the surface is flat enough to move the full way.
  double top = 0.0;
  for (const Point3& v : offset.vertices) top = std::max(top, v.z);
  EXPECT_NEAR(top, 0.2, 0.01);
}

TEST(OffsetSurface, RefusesBadSurfacesAndDistances) {
  const TestMesh sphere = icosphere(2, 1.0);
  TestMesh open = sphere;
  open.triangles.resize(open.triangles.size() - 3);
  TestMesh inward = sphere;
  for (std::size_t t = 0; t < inward.triangles.size(); t += 3) {
    std::swap(inward.triangles[t + 1], inward.triangles[t + 2]);
  }
  EXPECT_EQ(kind_of_failure(view_of(open), -0.1), ErrorKind::notClosed);
  EXPECT_EQ(kind_of_failure(view_of(inward), -0.1), ErrorKind::inwardSurface);
  EXPECT_EQ(kind_of_failure(view_of(sphere), std::numeric_limits<double>::infinity()),
            ErrorKind::badInput);
  EXPECT_EQ(kind_of_failure(view_of(sphere), std::nan("")), ErrorKind::badInput);
  // Deeper than the ellipsoid is thick: no valid surface exists.
  const TestMesh flat = ellipsoid(3, 1.0, 0.8, 0.5);
  try {
    offset_surface(view_of(flat), -0.6);
    ADD_FAILURE() << "an offset deeper than the thickness returned";
  } catch (const EegscanError& error) {
    EXPECT_NE(std::string(error.what()).find("offset by -0.6"), std::string::npos) << error.what();
  }
}

}  // namespace
