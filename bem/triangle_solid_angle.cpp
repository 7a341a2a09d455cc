#include "bem/triangle_solid_angle.h"

#include <cmath>

#include "common/vec3.h"

namespace eegscan {

double triangle_solid_angle(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
  const Point3 ra = {a.x - p.x, a.y - p.y, a.z - p.z};
  const Point3 rb = {b.x - p.x, b.y - p.y, b.z - p.z};
  const Point3 rc = {c.x - p.x, c.y - p.y, c.z - p.z};
  const double la = std::sqrt(vec3_dot(ra, ra));
  const double lb = std::sqrt(vec3_dot(rb, rb));
  const double lc = std::sqrt(vec3_dot(rc, rc));
  const Point3 bxc = {rb.y * rc.z - rb.z * rc.y, rb.z * rc.x - rb.x * rc.z,
                      rb.x * rc.y - rb.y * rc.x};
  const double numerator = vec3_dot(ra, bxc);
  const double denominator =
      ((la * lb * lc + vec3_dot(ra, rb) * lc) + vec3_dot(ra, rc) * lb) + vec3_dot(rb, rc) * la;
  // atan2 keeps the quadrant: a negative denominator means the half angle
  // is beyond pi/2, which a plain arctangent of the quotient would fold back.
  return 2.0 * std::atan2(numerator, denominator);
}

}  // namespace eegscan
