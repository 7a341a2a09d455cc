/*
 * Adds each triangle's unnormalised cross-product normal to its three corners, then scales every
 * sum to unit length. The cross product's length is twice the triangle's area, so no separate area
 * weighting is needed.
 */
#include "meshes/vertex_normals.h"

#include "common/vec3.h"

namespace eegscan {

std::vector<Point3> vertex_normals(const Point3* vertices, int nVertices, const int* triangles,
                                   int nTriangles) {
  std::vector<Point3> normals(static_cast<std::size_t>(nVertices), Point3{0.0, 0.0, 0.0});
  for (int t = 0; t < nTriangles; ++t) {
    const int* corner = triangles + 3 * t;
    const Point3& a = vertices[corner[0]];
    const Point3& b = vertices[corner[1]];
    const Point3& c = vertices[corner[2]];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const Point3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]};
    for (int k = 0; k < 3; ++k) {
      Point3& sum = normals[corner[k]];
      sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
    }
  }
  for (Point3& n : normals) {
    const double length = vec3_length(n);
    // A zero-length sum is set to (0, 0, 0) instead of being divided by zero.
    n = length > 0.0 ? Point3{n.x / length, n.y / length, n.z / length} : Point3{0.0, 0.0, 0.0};
  }
  return normals;
}

}  // namespace eegscan
