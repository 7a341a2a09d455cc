// Arithmetic on 3-vectors held as Point3 records, the one copy that every
// library uses (it was written privately in several files).
//
// vec3_difference(a, b)  a - b, component by component
// vec3_dot(u, v)         (u.x v.x + u.y v.y) + u.z v.z, summed in that order
//                        so that every caller gets the same last bit
// vec3_cross(u, v)       u x v
// vec3_length(p)         sqrt(vec3_dot(p, p)), the Euclidean length
// vec3_distance(a, b)    vec3_length(vec3_difference(a, b))
//
// Inputs and outputs are in the caller's length unit; nothing is checked.
#pragma once

#include <cmath>

#include "common/point3.h"

namespace eegscan {

inline Point3 vec3_difference(const Point3& a, const Point3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline double vec3_dot(const Point3& u, const Point3& v) {
  return (u.x * v.x + u.y * v.y) + u.z * v.z;
}

inline Point3 vec3_cross(const Point3& u, const Point3& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

inline double vec3_length(const Point3& p) { return std::sqrt(vec3_dot(p, p)); }

inline double vec3_distance(const Point3& a, const Point3& b) {
  return vec3_length(vec3_difference(a, b));
}

}  // namespace eegscan
