#include "head/grid_arguments.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/available_memory.h"
#include "common/error_kind.h"

namespace eegscan {

namespace {
// 2e9 points are 48 GB of coordinates: beyond any machine this runs on.
constexpr double kMaxPoints = 2e9;
// Beyond this many cells the lattice indices would near the range of long
// (and the visit would take hours) whatever the memory.
constexpr double kMaxCells = 1e13;

std::string number_text(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

void check_grid_spacing(double spacing, double margin) {
  if (!(spacing > 0.0) || !std::isfinite(spacing)) {
    throw EegscanError(ErrorKind::badInput, "the spacing must be a positive finite number");
  }
  if (!(margin >= 0.0) || !std::isfinite(margin)) {
    throw EegscanError(ErrorKind::badInput, "the margin must be a finite number >= 0");
  }
}

void check_grid_size(double spacing, double points, double cells, double workBytes) {
  // A count too large for a double (spacing 1e-300) is not printed as inf.
  const std::string about = std::isfinite(points) && points < 1e300
                                ? "about " + number_text(points < 1e15 ? "%.0f" : "%.2g", points)
                                : "more than 1e300";
  const std::string problem =
      "a spacing of " + number_text("%g", spacing) + " gives " + about + " points";
  if (!(points <= kMaxPoints) || !(cells <= kMaxCells)) {
    throw EegscanError(ErrorKind::tooLarge,
                       problem + ": the spacing is too small (a grid holds at most 2e9 points)");
  }
  require_available_memory(2.0 * 24.0 * points + workBytes, problem,
                           "the grid's coordinates, the host's copy of them and work arrays");
}

std::vector<double> grid_points(std::vector<double>&& x, std::vector<double>&& y,
                                std::vector<double>&& z) {
  std::vector<double> points;
  points.reserve(3 * x.size());
  for (std::vector<double>* coordinate : {&x, &y, &z}) {
    points.insert(points.end(), coordinate->begin(), coordinate->end());
    std::vector<double>().swap(*coordinate);
  }
  return points;
}

}  // namespace eegscan
