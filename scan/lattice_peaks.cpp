/*
 * Finds the local maxima of a map by putting every grid point into an integer cell and comparing
 * it with the points in its own cell and the 26 cells around it. When the points sit on a lattice
 * inferred per axis, cell indices are rounded lattice indices. Otherwise they are floored
 * positions in cubes of the neighbour radius, and a distance test trims the candidates. The peaks
 * found are then ordered by value.
 */
#include "scan/lattice_peaks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

struct Axis {
  double origin = 0.0;
  double spacing = 1.0;
};

// The origin is the smallest coordinate in the column and the spacing is the smallest gap above
// the tolerance; the spacing stays 1.0 when all coordinates coincide within the tolerance, as in a
// flat grid with a single z value.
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

}  // namespace

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values) {
  const long n = grid.rows;
  std::vector<long> peaks;
  if (n == 0) return peaks;
  // The grid's box: its edge along each axis.
  double edge[3];
  double extent = 0.0;
  for (int c = 0; c < 3; ++c) {
    double low = grid(0, c), high = grid(0, c);
    for (long i = 1; i < n; ++i) {
      low = std::min(low, grid(i, c));
      high = std::max(high, grid(i, c));
    }
    edge[c] = high - low;
    extent = std::max(extent, edge[c]);
  }
  // Scaling by the extent makes the tolerance relative; a single point, or points that all
  // coincide, give extent 0 and tolerance 0, so any positive gap counts as a spacing.
  const double tolerance = 1e-9 * extent;
  Axis axes[3];
  for (int c = 0; c < 3; ++c) axes[c] = infer_axis(grid, c, tolerance);
  bool onLattice = true;
  for (long p = 0; p < n && onLattice; ++p) {
    for (int c = 0; c < 3; ++c) {
      const double index = (grid(p, c) - axes[c].origin) / axes[c].spacing;
      // The negated comparison also marks a NaN index as off the lattice.
      if (!(std::fabs(index - std::round(index)) < 1e-3)) onLattice = false;
    }
  }
  // Off a lattice, the neighbours of a point are the points within 1.5 times
  // the mean spacing (the edge of the grid's box over the cube root of the
  // point count), found through cells of that size.
  double radius = 0.0;
  if (!onLattice) {
    double volume = 1.0;
    // A flat edge is raised to the tolerance, or to 1.0 when the tolerance is zero, so the volume
    // and the radius stay positive.
    for (int c = 0; c < 3; ++c) volume *= std::max(edge[c], tolerance > 0.0 ? tolerance : 1.0);
    radius = 1.5 * std::cbrt(volume / static_cast<double>(n));
    // With cells the size of the radius, any point within the radius differs by at most one cell
    // index per axis, so the 27-cell search reaches every such neighbour.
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

  for (long p = 0; p < n; ++p) {
    const double value = values[p];
    if (std::isnan(value)) continue;
    bool peak = true;
    for (int di = -1; di <= 1 && peak; ++di) {
      for (int dj = -1; dj <= 1 && peak; ++dj) {
        for (int dk = -1; dk <= 1 && peak; ++dk) {
          const auto range =
              pointsOfNode.equal_range(Node{node[3 * p] + di, node[3 * p + 1] + dj, node[3 * p + 2] + dk});
          for (auto it = range.first; it != range.second && peak; ++it) {
            const long q = it->second;
            if (q == p) continue;
            if (!onLattice) {
              const double dx = grid(q, 0) - grid(p, 0), dy = grid(q, 1) - grid(p, 1),
                           dz = grid(q, 2) - grid(p, 2);
              if (dx * dx + dy * dy + dz * dz > radius * radius) continue;
            }
            const double other = values[q];
            // A larger neighbour, or an equal one earlier in the grid, rules p out; NaN neighbours
            // compare false and never do.
            if (other > value || (other == value && q < p)) peak = false;
          }
        }
      }
    }
    if (peak) peaks.push_back(p);
  }
  // stable_sort keeps ascending rows among equal values.
  std::stable_sort(peaks.begin(), peaks.end(),
                   [&](long a, long b) { return values[a] > values[b]; });
  return peaks;
}
