// Places each electrode at the nearest point of a closed triangulated
// surface (the outer surface of a BEM head): the closest point over all
// triangles, the first triangle in order on a tie.
//
// Inputs:
//   surface     the surface (vertex numbers in range, at least one triangle)
//   electrodes  nE x 3 positions, one per row, in the surface's frame and
//               unit; finite
// Outputs:
//   placed      nE x 3: the nearest point of the surface to each electrode
//   triangle    nE 0-based numbers of the triangle that holds it
//   shift       nE distances from the given to the placed position
//
// Brute force over the triangles: nE x nTriangles closest-point steps,
// milliseconds for 256 electrodes on 5,120 triangles.
#pragma once

#include "bem/head_surface.h"
#include "common/matrix_view.h"

namespace eegscan {

void place_electrodes(const HeadSurface& surface, MatrixView electrodes, MutableMatrixView placed,
                      int* triangle, double* shift);

// The point of triangle (a, b, c) closest to p.
Point3 closest_point_on_triangle(const Point3& p, const Point3& a, const Point3& b,
                                 const Point3& c);

}  // namespace eegscan
