#include "head/grid_arguments.h"

#include <cmath>
#include <string>

#include "common/error_kind.h"

namespace {
// 2e9 points are 48 GB of coordinates: beyond any machine this runs on.
constexpr double kMaxCells = 2e9;
}

void check_grid_spacing(double spacing, double margin) {
  if (!(spacing > 0.0) || !std::isfinite(spacing)) {
    throw EegscanError(ErrorKind::badInput, "the spacing must be a positive finite number");
  }
  if (!(margin >= 0.0) || !std::isfinite(margin)) {
    throw EegscanError(ErrorKind::badInput, "the margin must be a finite number >= 0");
  }
}

void check_lattice_cells(double cells) {
  if (cells > kMaxCells) {
    throw EegscanError(ErrorKind::tooLarge,
                       "the spacing is too small: the lattice would have about " +
                           std::to_string(static_cast<long long>(cells)) + " points");
  }
}

std::vector<double> grid_points(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>& z) {
  std::vector<double> points;
  points.reserve(3 * x.size());
  points.insert(points.end(), x.begin(), x.end());
  points.insert(points.end(), y.begin(), y.end());
  points.insert(points.end(), z.begin(), z.end());
  return points;
}
