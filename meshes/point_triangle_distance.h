// The distance from a point to the nearest point of a triangle (its inside,
// an edge or a corner).
//
// Inputs:
//   p        the point
//   a, b, c  the triangle's corners (any order, any shape; a triangle of
//            zero area gives the distance to its nearest edge)
// Outputs:
//   returns  the distance, in the unit of the coordinates
#pragma once

#include "common/point3.h"

namespace eegscan {

double point_triangle_distance(const Point3& p, const Point3& a, const Point3& b, const Point3& c);

}  // namespace eegscan
