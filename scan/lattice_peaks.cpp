#include "scan/lattice_peaks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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

long long node_key(long long i, long long j, long long k) {
  // 21 bits per axis: lattices of up to two million nodes a side.
  const long long offset = 1LL << 20;
  return ((i + offset) << 42) | ((j + offset) << 21) | (k + offset);
}

}  // namespace

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values) {
  const long n = grid.rows;
  std::vector<long> peaks;
  if (n == 0) return peaks;
  double extent = 0.0;
  for (int c = 0; c < 3; ++c) {
    double low = grid(0, c), high = grid(0, c);
    for (long i = 1; i < n; ++i) {
      low = std::min(low, grid(i, c));
      high = std::max(high, grid(i, c));
    }
    extent = std::max(extent, high - low);
  }
  const double tolerance = 1e-9 * extent;
  Axis axes[3];
  for (int c = 0; c < 3; ++c) axes[c] = infer_axis(grid, c, tolerance);

  std::vector<long long> node(3 * static_cast<std::size_t>(n));
  std::unordered_map<long long, long> rowOfNode;
  rowOfNode.reserve(static_cast<std::size_t>(n) * 2);
  for (long p = 0; p < n; ++p) {
    for (int c = 0; c < 3; ++c) {
      node[3 * p + c] = std::llround((grid(p, c) - axes[c].origin) / axes[c].spacing);
    }
    rowOfNode.emplace(node_key(node[3 * p], node[3 * p + 1], node[3 * p + 2]), p);
  }

  for (long p = 0; p < n; ++p) {
    const double value = values[p];
    if (std::isnan(value)) continue;
    bool peak = true;
    for (int di = -1; di <= 1 && peak; ++di) {
      for (int dj = -1; dj <= 1 && peak; ++dj) {
        for (int dk = -1; dk <= 1 && peak; ++dk) {
          if (di == 0 && dj == 0 && dk == 0) continue;
          const auto found = rowOfNode.find(
              node_key(node[3 * p] + di, node[3 * p + 1] + dj, node[3 * p + 2] + dk));
          if (found == rowOfNode.end()) continue;
          const long q = found->second;
          const double other = values[q];
          if (other > value || (other == value && q < p)) peak = false;
        }
      }
    }
    if (peak) peaks.push_back(p);
  }
  std::stable_sort(peaks.begin(), peaks.end(),
                   [&](long a, long b) { return values[a] > values[b]; });
  return peaks;
}
