// surface_solid_angle for many points, the points in SIMD lanes, for
// bem_head's checks of its surfaces: each total is the sum over the
// surface's triangles in their order, as surface_solid_angle sums them,
// each term triangle_solid_angle's operations lane by lane with the
// arctangent of lane_centroid_solid_angles (within 2 units in the last place
// of glibc's atan2), so each term within 2 units in the last place of
// triangle_solid_angle's (not its bits, which the checks of bem_matrices
// keep) (tests/bem/lane_centroid_solid_angles_test.cpp).
//
// Inputs:
//   points   nPoints points of view
//   nPoints  number of points (>= 0)
//   surface  the surface (vertex numbers in range)
// Outputs:
//   angles   nPoints totals in steradians
//
// One thread; no check for Ctrl-C (the caller shares the points out).
#pragma once

#include "bem/head_surface.h"
#include "common/point3.h"

namespace eegscan {

void lane_surface_solid_angles(const Point3* points, long nPoints, const HeadSurface& surface,
                               double* angles);

}  // namespace eegscan
