#include "bem/find_self_intersection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "common/vec3.h"

namespace eegscan {

namespace {

struct Box {
  Point3 low, high;
};

// Six times the signed volume of the tetrahedron a, b, c, d: positive when d
// lies on the side of the plane a, b, c that its normal (b - a) x (c - a)
// points to.
double orientation(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  const Point3 u = vec3_difference(b, a);
  const Point3 v = vec3_difference(c, a);
  const Point3 w = vec3_difference(d, a);
  return (u.x * (v.y * w.z - v.z * w.y) + u.y * (v.z * w.x - v.x * w.z)) +
         u.z * (v.x * w.y - v.y * w.x);
}

// The segment p q passes through the inside of triangle a b c: its ends lie
// strictly on opposite sides of the plane, and the line through them passes
// strictly inside each of the three edges.
bool segment_crosses(const Point3& p, const Point3& q, const Point3& a, const Point3& b,
                     const Point3& c) {
  const double sideP = orientation(a, b, c, p);
  const double sideQ = orientation(a, b, c, q);
  if (!((sideP > 0 && sideQ < 0) || (sideP < 0 && sideQ > 0))) return false;
  const double ab = orientation(p, q, a, b);
  const double bc = orientation(p, q, b, c);
  const double ca = orientation(p, q, c, a);
  return (ab > 0 && bc > 0 && ca > 0) || (ab < 0 && bc < 0 && ca < 0);
}

bool boxes_overlap(const Box& a, const Box& b) {
  return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y &&
         b.low.y <= a.high.y && a.low.z <= b.high.z && b.low.z <= a.high.z;
}

bool triangles_cross(const HeadSurface& surface, int t, int u) {
  const int* cornersT = surface.triangles + 3 * t;
  const int* cornersU = surface.triangles + 3 * u;
  int shared = 0;
  int sharedT = -1;  // position in t of the shared corner
  int sharedU = -1;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (cornersT[i] == cornersU[j]) {
        ++shared;
        sharedT = i;
        sharedU = j;
      }
    }
  }
  if (shared >= 2) return false;
  const Point3* v = surface.vertices;
  const Point3& a = v[cornersT[0]];
  const Point3& b = v[cornersT[1]];
  const Point3& c = v[cornersT[2]];
  const Point3& d = v[cornersU[0]];
  const Point3& e = v[cornersU[1]];
  const Point3& f = v[cornersU[2]];
  if (shared == 1) {
    // The edge of each triangle opposite the shared corner.
    const Point3& p = v[cornersT[(sharedT + 1) % 3]];
    const Point3& q = v[cornersT[(sharedT + 2) % 3]];
    const Point3& r = v[cornersU[(sharedU + 1) % 3]];
    const Point3& s = v[cornersU[(sharedU + 2) % 3]];
    return segment_crosses(p, q, d, e, f) || segment_crosses(r, s, a, b, c);
  }
  return segment_crosses(a, b, d, e, f) || segment_crosses(b, c, d, e, f) ||
         segment_crosses(c, a, d, e, f) || segment_crosses(d, e, a, b, c) ||
         segment_crosses(e, f, a, b, c) || segment_crosses(f, d, a, b, c);
}

}  // namespace

bool find_self_intersection(const HeadSurface& surface, int* first, int* second) {
  const int n = surface.nTriangles;
  if (n < 2) return false;
  std::vector<Box> boxes(static_cast<std::size_t>(n));
  Box all;
  double sizeSum = 0.0;
  for (int t = 0; t < n; ++t) {
    const int* corner = surface.triangles + 3 * t;
    Box box = {surface.vertices[corner[0]], surface.vertices[corner[0]]};
    for (int k = 1; k < 3; ++k) {
      const Point3& p = surface.vertices[corner[k]];
      box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
      box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y),
                  std::max(box.high.z, p.z)};
    }
    boxes[t] = box;
    all = t == 0 ? box
                 : Box{{std::min(all.low.x, box.low.x), std::min(all.low.y, box.low.y),
                        std::min(all.low.z, box.low.z)},
                       {std::max(all.high.x, box.high.x), std::max(all.high.y, box.high.y),
                        std::max(all.high.z, box.high.z)}};
    sizeSum += std::max({box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z});
  }

  // Cells of about twice the mean triangle size, at most about 8 per
  // triangle in all and at most 1024 along an axis.
  const double extent[3] = {all.high.x - all.low.x, all.high.y - all.low.y,
                            all.high.z - all.low.z};
  double cellSize = 2.0 * sizeSum / n;
  const double largest = std::max({extent[0], extent[1], extent[2]});
  if (!(cellSize > 0.0)) cellSize = largest > 0.0 ? largest : 1.0;
  cellSize = std::max(cellSize, largest / 1024.0);
  int cells[3];
  for (int a = 0; a < 3; ++a) cells[a] = std::max(1, static_cast<int>(extent[a] / cellSize) + 1);
  while (static_cast<double>(cells[0]) * cells[1] * cells[2] > 8.0 * n + 64.0) {
    cellSize *= 1.5;
    for (int a = 0; a < 3; ++a) {
      cells[a] = std::max(1, static_cast<int>(extent[a] / cellSize) + 1);
    }
  }
  auto cell_range = [&](const Box& box, int low[3], int high[3]) {
    const double boxLow[3] = {box.low.x - all.low.x, box.low.y - all.low.y, box.low.z - all.low.z};
    const double boxHigh[3] = {box.high.x - all.low.x, box.high.y - all.low.y,
                               box.high.z - all.low.z};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(cells[a] - 1, std::max(0, static_cast<int>(boxLow[a] / cellSize)));
      high[a] = std::min(cells[a] - 1, std::max(0, static_cast<int>(boxHigh[a] / cellSize)));
    }
  };
  auto cell_index = [&](int i, int j, int k) {
    return (static_cast<std::size_t>(k) * cells[1] + j) * cells[0] + i;
  };

  // (cell, triangle) for every cell a triangle's box touches, in cell order.
  std::vector<std::pair<std::size_t, int>> members;
  members.reserve(static_cast<std::size_t>(4) * n);
  for (int t = 0; t < n; ++t) {
    int low[3], high[3];
    cell_range(boxes[t], low, high);
    for (int k = low[2]; k <= high[2]; ++k)
      for (int j = low[1]; j <= high[1]; ++j)
        for (int i = low[0]; i <= high[0]; ++i) members.push_back({cell_index(i, j, k), t});
  }
  std::sort(members.begin(), members.end());

  // Each triangle against the later triangles of its cells, every pair once
  // (stamp), the smallest crossing partner kept.
  std::vector<int> stamp(static_cast<std::size_t>(n), -1);
  for (int t = 0; t < n; ++t) {
    int low[3], high[3];
    cell_range(boxes[t], low, high);
    int partner = -1;
    for (int k = low[2]; k <= high[2]; ++k)
      for (int j = low[1]; j <= high[1]; ++j)
        for (int i = low[0]; i <= high[0]; ++i) {
          const std::size_t c = cell_index(i, j, k);
          auto member = std::lower_bound(members.begin(), members.end(),
                                         std::pair<std::size_t, int>(c, t + 1));
          for (; member != members.end() && member->first == c; ++member) {
            const int u = member->second;
            if (stamp[u] == t) continue;
            stamp[u] = t;
            if ((partner < 0 || u < partner) && boxes_overlap(boxes[t], boxes[u]) &&
                triangles_cross(surface, t, u)) {
              partner = u;
            }
          }
        }
    if (partner >= 0) {
      *first = t;
      *second = partner;
      return true;
    }
  }
  return false;
}

}  // namespace eegscan
