#include "bem/place_electrodes.h"

#include <cmath>
#include <limits>

#include "common/vec3.h"

namespace eegscan {

namespace {

Point3 along(const Point3& a, const Point3& d, double t) {
  return {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
}

}  // namespace

// The Voronoi regions of the corners, then of the edges, then the face,
// each decided by signs of dot products (Ericson, Real-Time Collision
// Detection, 5.1.5); no square roots, no division before the region is known.
Point3 closest_point_on_triangle(const Point3& p, const Point3& a, const Point3& b,
                                 const Point3& c) {
  const Point3 ab = vec3_difference(b, a), ac = vec3_difference(c, a), ap = vec3_difference(p, a);
  const double d1 = vec3_dot(ab, ap), d2 = vec3_dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return a;
  const Point3 bp = vec3_difference(p, b);
  const double d3 = vec3_dot(ab, bp), d4 = vec3_dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return along(a, ab, d1 / (d1 - d3));
  const Point3 cp = vec3_difference(p, c);
  const double d5 = vec3_dot(ab, cp), d6 = vec3_dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return along(a, ac, d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
    return along(b, vec3_difference(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const double denominator = 1.0 / (va + vb + vc);
  const Point3 onAb = along(a, ab, vb * denominator);
  return along(onAb, ac, vc * denominator);
}

void place_electrodes(const HeadSurface& surface, MatrixView electrodes, MutableMatrixView placed,
                      int* triangle, double* shift) {
  for (long e = 0; e < electrodes.rows; ++e) {
    const Point3 p = row_point(electrodes, e);
    double best = std::numeric_limits<double>::infinity();
    Point3 bestPoint = p;
    int bestTriangle = 0;
    for (int t = 0; t < surface.nTriangles; ++t) {
      const Point3 q = closest_point_on_triangle(p, surface.vertices[surface.triangles[3 * t]],
                                                 surface.vertices[surface.triangles[3 * t + 1]],
                                                 surface.vertices[surface.triangles[3 * t + 2]]);
      const Point3 d = vec3_difference(q, p);
      const double squared = vec3_dot(d, d);
      // The first triangle is taken even at an infinite distance, so that a
      // far electrode still gets a point of the surface (or NaN) to judge.
      if (t == 0 || squared < best) {
        best = squared;
        bestPoint = q;
        bestTriangle = t;
      }
    }
    placed(e, 0) = bestPoint.x;
    placed(e, 1) = bestPoint.y;
    placed(e, 2) = bestPoint.z;
    triangle[e] = bestTriangle;
    shift[e] = std::sqrt(best);
  }
}

}  // namespace eegscan
