#include "recorded/lattice_peaks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace eegscan {

namespace {

struct Axis {
  double origin = 0.0;
  double spacing = 1.0;
};

Axis infer_axis(const MatrixView& grid, int column, double tolerance) {
  std::vector<double> values(grid.rows);
  for (long i = 0; i < grid.rows; ++i) values[i] = grid(i, column);
  std::sort(values.begin(), values.end());
  Axis axis;
  axis.origin = values.front();
  double spacing = 0.0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double gap = values[i] - values[i - 1];
    if (gap > tolerance && (spacing == 0.0 || gap < spacing)) spacing = gap;
  }
  if (spacing > 0.0) axis.spacing = spacing;
  return axis;
}

struct Node {
  long long i, j, k;
  bool operator==(const Node& other) const { return i == other.i && j == other.j && k == other.k; }
};

struct NodeHash {
  std::size_t operator()(const Node& n) const {
    std::size_t h = std::hash<long long>()(n.i);
    h = h * 1000003u ^ std::hash<long long>()(n.j);
    return h * 1000003u ^ std::hash<long long>()(n.k);
  }
};

// The grid's box: its lowest corner and its edge along each axis.
void grid_box(const MatrixView& grid, double low[3], double edge[3]) {
  for (int c = 0; c < 3; ++c) {
    double lowest = grid(0, c), highest = grid(0, c);
    for (long i = 1; i < grid.rows; ++i) {
      lowest = std::min(lowest, grid(i, c));
      highest = std::max(highest, grid(i, c));
    }
    low[c] = lowest;
    edge[c] = highest - lowest;
  }
}

// Whether every point lies within 1e-3 spacings of a node whose index is a
// whole double.
bool on_lattice(const MatrixView& grid, const PointLattice& lattice) {
  constexpr double kLargestIndex = 4503599627370496.0;  // 2^52
  for (long p = 0; p < grid.rows; ++p) {
    for (int c = 0; c < 3; ++c) {
      const double index = (grid(p, c) - lattice.origin[c]) / lattice.spacing[c];
      if (!(std::fabs(index) <= kLargestIndex)) return false;
      if (!(std::fabs(index - std::round(index)) < 1e-3)) return false;
    }
  }
  return true;
}

}  // namespace

PointLattice infer_point_lattice(const MatrixView& grid) {
  PointLattice lattice;
  if (grid.rows == 0) return lattice;
  double low[3], edge[3];
  grid_box(grid, low, edge);
  const double tolerance = 1e-9 * std::max({edge[0], edge[1], edge[2]});
  for (int c = 0; c < 3; ++c) {
    const Axis axis = infer_axis(grid, c, tolerance);
    lattice.origin[c] = axis.origin;
    lattice.spacing[c] = axis.spacing;
  }
  lattice.regular = on_lattice(grid, lattice);
  return lattice;
}

PointLattice point_lattice_of_spacing(const MatrixView& grid, double spacing) {
  PointLattice lattice;
  if (grid.rows == 0) return lattice;
  double edge[3];
  grid_box(grid, lattice.origin, edge);
  for (double& s : lattice.spacing) s = spacing;
  lattice.regular = on_lattice(grid, lattice);
  return lattice;
}

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values) {
  return lattice_peaks(grid, values, infer_point_lattice(grid));
}

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values,
                                const PointLattice& lattice) {
  const long n = grid.rows;
  std::vector<long> peaks;
  if (n == 0) return peaks;
  const bool onLattice = lattice.regular;
  Axis axes[3];
  for (int c = 0; c < 3; ++c) axes[c] = Axis{lattice.origin[c], lattice.spacing[c]};
  // Off a lattice, the neighbours of a point are the points within 1.5 times
  // the mean spacing (the edge of the grid's box over the cube root of the
  // point count), found through cells of that size.
  double radius = 0.0;
  if (!onLattice) {
    double low[3], edge[3];
    grid_box(grid, low, edge);
    const double tolerance = 1e-9 * std::max({edge[0], edge[1], edge[2]});
    double volume = 1.0;
    for (int c = 0; c < 3; ++c) volume *= std::max(edge[c], tolerance > 0.0 ? tolerance : 1.0);
    radius = 1.5 * std::cbrt(volume / static_cast<double>(n));
    for (Axis& axis : axes) axis.spacing = radius;
  }

  std::vector<long long> node(3 * static_cast<std::size_t>(n));
  std::unordered_multimap<Node, long, NodeHash> pointsOfNode;
  pointsOfNode.reserve(static_cast<std::size_t>(n) * 2);
  for (long p = 0; p < n; ++p) {
    for (int c = 0; c < 3; ++c) {
      const double index =
          std::clamp((grid(p, c) - axes[c].origin) / axes[c].spacing, -1e15, 1e15);
      node[3 * p + c] = onLattice ? std::llround(index) : static_cast<long long>(std::floor(index));
    }
    pointsOfNode.emplace(Node{node[3 * p], node[3 * p + 1], node[3 * p + 2]}, p);
  }

  // Calls visit(q) for each neighbour q of p until visit returns false.
  const auto for_each_neighbour = [&](long p, const auto& visit) {
    for (int di = -1; di <= 1; ++di) {
      for (int dj = -1; dj <= 1; ++dj) {
        for (int dk = -1; dk <= 1; ++dk) {
          const auto range =
              pointsOfNode.equal_range(Node{node[3 * p] + di, node[3 * p + 1] + dj, node[3 * p + 2] + dk});
          for (auto it = range.first; it != range.second; ++it) {
            const long q = it->second;
            if (q == p) continue;
            if (!onLattice) {
              const double dx = grid(q, 0) - grid(p, 0), dy = grid(q, 1) - grid(p, 1),
                           dz = grid(q, 2) - grid(p, 2);
              if (dx * dx + dy * dy + dz * dz > radius * radius) continue;
            }
            if (!visit(q)) return;
          }
        }
      }
    }
  };

  // A plateau (points of one value joined through neighbours) is a maximum
  // when no neighbour of any of its points holds a larger value; its peak
  // is its first point, whatever the order of the grid.
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  std::vector<long> plateau;
  for (long p = 0; p < n; ++p) {
    const double value = values[p];
    if (seen[p] || std::isnan(value)) continue;
    bool maximum = true;
    plateau.assign(1, p);
    seen[p] = 1;
    for (std::size_t next = 0; next < plateau.size(); ++next) {
      for_each_neighbour(plateau[next], [&](long q) {
        if (values[q] > value) maximum = false;
        if (values[q] == value && !seen[q]) {
          seen[q] = 1;
          plateau.push_back(q);
        }
        return true;
      });
    }
    if (maximum) peaks.push_back(p);
  }
  std::stable_sort(peaks.begin(), peaks.end(),
                   [&](long a, long b) { return values[a] > values[b]; });
  return peaks;
}

}  // namespace eegscan
