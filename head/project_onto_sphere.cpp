/*
 * Moves each electrode row along its ray from the centre onto the sphere, one row at a time. Each
 * output row is built from a copy of its own input row, so projected may alias electrodes.
 */
#include "head/project_onto_sphere.h"

#include <cmath>
#include <string>

#include "common/error_kind.h"
#include "common/vec3.h"

namespace eegscan {

void project_onto_sphere(const MatrixView& electrodes, const Point3& centre, double radius,
                         const MutableMatrixView& projected) {
  for (long i = 0; i < electrodes.rows; ++i) {
    const Point3 d = vec3_difference(row_point(electrodes, i), centre);
    const double distance = vec3_length(d);
    // Rows before this one are already written when it throws.
    if (distance == 0.0) {
      throw EegscanError(ErrorKind::badInput, "electrode " + std::to_string(i + 1) +
                                                  " is at the centre of the sphere");
    }
    if (distance == radius) {
      for (int a = 0; a < 3; ++a) projected(i, a) = electrodes(i, a);
    } else {
      // E.g. radius 10 and distance 8 give factor 1.25.
      const double factor = radius / distance;
      for (int a = 0; a < 3; ++a) {
        projected(i, a) = point3_axis(centre, a) + point3_axis(d, a) * factor;
      }
    }
  }
}

}  // namespace eegscan
