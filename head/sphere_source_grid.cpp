#include "head/sphere_source_grid.h"

#include <cmath>

#include "common/error_kind.h"
#include "head/grid_arguments.h"

std::vector<double> sphere_source_grid(const Point3& centre, double radius, double spacing,
                                       double margin) {
  check_grid_spacing(spacing, margin);
  if (!(radius > 0.0) || !std::isfinite(radius)) {
    throw EegscanError(ErrorKind::badInput, "the radius must be a positive finite number");
  }
  // Counted in doubles first: a tiny spacing must not overflow the index.
  const double halfWidth = std::floor(radius / spacing);
  check_lattice_cells(std::pow(2.0 * halfWidth + 1.0, 3));
  const long K = static_cast<long>(halfWidth);
  std::vector<double> x, y, z;
  for (long k = -K; k <= K; ++k) {
    for (long j = -K; j <= K; ++j) {
      for (long i = -K; i <= K; ++i) {
        const double offset[3] = {spacing * static_cast<double>(i),
                                  spacing * static_cast<double>(j),
                                  spacing * static_cast<double>(k)};
        const double d =
            std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        if (d < radius && radius - d >= margin) {
          x.push_back(centre.x + offset[0]);
          y.push_back(centre.y + offset[1]);
          z.push_back(centre.z + offset[2]);
        }
      }
    }
  }
  return grid_points(x, y, z);
}
