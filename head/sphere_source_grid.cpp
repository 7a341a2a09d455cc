#include "head/sphere_source_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "head/grid_arguments.h"

namespace eegscan {

std::vector<double> sphere_source_grid(const Point3& centre, double radius, double spacing,
                                       double margin) {
  check_grid_spacing(spacing, margin);
  if (!(radius > 0.0) || !std::isfinite(radius)) {
    throw EegscanError(ErrorKind::badInput, "the radius must be a positive finite number");
  }
  // Counted in doubles first: a tiny spacing must not overflow the index.
  const double halfWidth = std::floor(radius / spacing);
  const double cells = std::pow(2.0 * halfWidth + 1.0, 3);
  // Every kept point's lattice cube lies in the ball of radius
  // radius - margin + half the cube's diagonal: a bound on the count that is
  // within a few per cent of it for grids of many points.
  const double reach = std::max(0.0, radius - margin) / spacing + 0.8660254037844386;
  const double bound = std::min(cells, 4.1887902047863905 * reach * reach * reach);
  check_grid_size(spacing, bound, cells, 0.0);
  const long K = static_cast<long>(halfWidth);
  std::vector<double> x, y, z;
  for (std::vector<double>* coordinate : {&x, &y, &z}) {
    coordinate->reserve(static_cast<std::size_t>(bound));
  }
  for (long k = -K; k <= K; ++k) {
    // A fine lattice takes seconds; Ctrl-C is heard between its planes.
    interruption_point();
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
  return grid_points(std::move(x), std::move(y), std::move(z));
}

}  // namespace eegscan
