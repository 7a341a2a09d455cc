/*
 * Adds up, for each point, the solid angles of all the surface's triangles, eight points in SIMD
 * lanes per pass, the triangles visited in their stored order so that each lane's total is summed
 * in surface_solid_angle's order.
 */
#include "bem/lane_surface_solid_angles.h"

#include <algorithm>

#include "bem/lane_solid_angle.h"
#include "common/simd.h"

namespace eegscan {

EEGSCAN_SIMD_CLONES
void lane_surface_solid_angles(const Point3* points, long nPoints, const HeadSurface& surface,
                               double* angles) {
  for (long i = 0; i < nPoints; i += kLanes) {
    // Eight points at a time; past the last, copies of it fill the lanes.
    double px[kLanes], py[kLanes], pz[kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const Point3& p = points[std::min(i + k, nPoints - 1)];
      px[k] = p.x;
      py[k] = p.y;
      pz[k] = p.z;
    }
    const Lanes x = LANES_LOAD(px), y = LANES_LOAD(py), z = LANES_LOAD(pz);
    Lanes sum = LANES_BROADCAST(0.0);
    for (int t = 0; t < surface.nTriangles; ++t) {
      const int* corner = surface.triangles + 3 * t;
      const Point3& a = surface.vertices[corner[0]];
      const Point3& b = surface.vertices[corner[1]];
      const Point3& c = surface.vertices[corner[2]];
      Lanes angle;
      LANES_TRIANGLE_SOLID_ANGLE(a, b, c, x, y, z, angle);
      sum = sum + angle;
    }
    double values[kLanes];
    LANES_STORE(values, sum);
    // Only lanes holding real points are written; the padded copies of the last point are
    // discarded.
    for (long k = 0; k < kLanes && i + k < nPoints; ++k) angles[i + k] = values[k];
  }
}

}  // namespace eegscan
