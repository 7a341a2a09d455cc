#include "head/project_onto_sphere.h"

#include <cmath>
#include <string>

#include "common/error_kind.h"

void project_onto_sphere(const MatrixView& electrodes, const Point3& centre, double radius,
                         const MutableMatrixView& projected) {
  const double c[3] = {centre.x, centre.y, centre.z};
  for (long i = 0; i < electrodes.rows; ++i) {
    const double d[3] = {electrodes(i, 0) - c[0], electrodes(i, 1) - c[1], electrodes(i, 2) - c[2]};
    const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (distance == 0.0) {
      throw EegscanError(ErrorKind::badInput, "electrode " + std::to_string(i + 1) +
                                                  " is at the centre of the sphere");
    }
    if (distance == radius) {
      for (int a = 0; a < 3; ++a) projected(i, a) = electrodes(i, a);
    } else {
      const double factor = radius / distance;
      for (int a = 0; a < 3; ++a) projected(i, a) = c[a] + d[a] * factor;
    }
  }
}
