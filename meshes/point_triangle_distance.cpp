#include "meshes/point_triangle_distance.h"

#include <cmath>

#include "common/vec3.h"

namespace eegscan {

namespace {

}  // namespace

// The regions of the triangle's plane in turn (Ericson, Real-Time Collision
// Detection, 5.1.5): each corner, each edge, else the inside.
double point_triangle_distance(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
  const Point3 ab = vec3_difference(b, a), ac = vec3_difference(c, a), ap = vec3_difference(p, a);
  const double d1 = vec3_dot(ab, ap), d2 = vec3_dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return vec3_distance(p, a);
  const Point3 bp = vec3_difference(p, b);
  const double d3 = vec3_dot(ab, bp), d4 = vec3_dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) return vec3_distance(p, b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0 && d1 - d3 > 0.0) {
    const double v = d1 / (d1 - d3);
    return vec3_distance(p, {a.x + v * ab.x, a.y + v * ab.y, a.z + v * ab.z});
  }
  const Point3 cp = vec3_difference(p, c);
  const double d5 = vec3_dot(ab, cp), d6 = vec3_dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return vec3_distance(p, c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0 && d2 - d6 > 0.0) {
    const double w = d2 / (d2 - d6);
    return vec3_distance(p, {a.x + w * ac.x, a.y + w * ac.y, a.z + w * ac.z});
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0 && (d4 - d3) + (d5 - d6) > 0.0) {
    const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return vec3_distance(p, {b.x + w * (c.x - b.x), b.y + w * (c.y - b.y), b.z + w * (c.z - b.z)});
  }
  const double sum = va + vb + vc;
  if (!(sum != 0.0)) {
    // No area: the nearest of its three edges' ends was handled above
    // unless the point projects inside an edge; take the nearest corner
    // as the fallback.
    return std::fmin(vec3_distance(p, a), std::fmin(vec3_distance(p, b), vec3_distance(p, c)));
  }
  const double v = vb / sum, w = vc / sum;
  return vec3_distance(
      p, {a.x + v * ab.x + w * ac.x, a.y + v * ab.y + w * ac.y, a.z + v * ab.z + w * ac.z});
}

}  // namespace eegscan
