/*
 * Builds and queries a bounding-box tree over a surface's triangles to find the closest surface
 * point to a query. The constructor computes the triangle centroids and calls build. build
 * recursively partitions order_ at the median centroid and appends nodes to nodes_, with the root
 * at index 0, and each leaf owns a contiguous run of order_. closest starts search at the root,
 * which tests a leaf's triangles exactly and otherwise visits the nearer child box first, pruning
 * boxes no nearer than the best point found so far.
 */
#include "coregistration/triangle_tree.h"

#include <algorithm>
#include <limits>

#include "bem/place_electrodes.h"

namespace eegscan {

namespace {

constexpr int kLeafSize = 4;

Point3 corner(const HeadSurface& surface, int triangle, int k) {
  return surface.vertices[surface.triangles[3 * triangle + k]];
}

// Squared distance from p to the box [low, high]; zero inside it.
double box_squared_distance(const Point3& p, const Point3& low, const Point3& high) {
  // Example: p.x = 5 against [0, 3] on x gives a gap of 2 and adds 4; a coordinate inside the
  // range adds 0.
  double sum = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double x = point3_axis(p, a);
    const double below = point3_axis(low, a) - x;
    const double above = x - point3_axis(high, a);
    const double gap = std::max({below, above, 0.0});
    sum += gap * gap;
  }
  return sum;
}

void widen(Point3& low, Point3& high, const Point3& p) {
  low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
  high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

}  // namespace

TriangleTree::TriangleTree(const HeadSurface& surface) : surface_(surface) {
  const int m = surface.nTriangles;
  order_.resize(static_cast<std::size_t>(m));
  std::vector<Point3> centroids(static_cast<std::size_t>(m));
  for (int t = 0; t < m; ++t) {
    order_[t] = t;
    const Point3 a = corner(surface, t, 0), b = corner(surface, t, 1), c = corner(surface, t, 2);
    centroids[t] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
  }
  // Only a capacity hint; nodes are addressed by index, so a later reallocation does not matter.
  nodes_.reserve(static_cast<std::size_t>(2 * (m / kLeafSize + 1)));
  build(0, m, centroids);
}

int TriangleTree::build(int first, int count, const std::vector<Point3>& centroids) {
  const double infinity = std::numeric_limits<double>::infinity();
  // An inverted infinite box, so that the first widen sets it to that corner.
  Node node{{infinity, infinity, infinity}, {-infinity, -infinity, -infinity}, first, count, -1, -1};
  // A separate box of the centroids alone, used only to choose the split axis.
  Point3 centreLow = node.low, centreHigh = node.high;
  for (int k = first; k < first + count; ++k) {
    for (int c = 0; c < 3; ++c) widen(node.low, node.high, corner(surface_, order_[k], c));
    widen(centreLow, centreHigh, centroids[order_[k]]);
  }
  // The index is taken before the push, so the children, appended later, get larger numbers.
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  if (count <= kLeafSize) return index;

  // Split at the median centroid along the axis where the centroids spread
  // most, so that both halves hold triangles even on a flat patch.
  int axis = 0;
  double widest = -1.0;
  // The axis where the centroids spread most; on a tie the lower axis stays.
  for (int a = 0; a < 3; ++a) {
    const double spread = point3_axis(centreHigh, a) - point3_axis(centreLow, a);
    if (spread > widest) {
      widest = spread;
      axis = a;
    }
  }
  const int half = count / 2;
  // nth_element only partitions: afterwards the first half lie at or below the median on that axis
  // and the rest at or above it, which is all the split needs. For example, count 9 gives halves
  // of 4 and 5.
  std::nth_element(order_.begin() + first, order_.begin() + first + half,
                   order_.begin() + first + count, [&](int s, int t) {
                     return point3_axis(centroids[s], axis) < point3_axis(centroids[t], axis);
                   });
  const int left = build(first, half, centroids);
  const int right = build(first + half, count - half, centroids);
  // Written through the index and not through a reference, because the recursive calls push_back
  // into nodes_ and may move it; count 0 marks the node as inner.
  nodes_[index].count = 0;
  nodes_[index].left = left;
  nodes_[index].right = right;
  return index;
}

ClosestPoint TriangleTree::closest(const Point3& p) const {
  // Triangle -1 and an infinite distance remain until the first leaf triangle replaces them.
  ClosestPoint best{p, -1, std::numeric_limits<double>::infinity()};
  search(0, p, best);
  return best;
}

void TriangleTree::search(int index, const Point3& p, ClosestPoint& best) const {
  const Node& node = nodes_[index];
  if (node.count > 0) {
    for (int k = node.first; k < node.first + node.count; ++k) {
      const int t = order_[k];
      const Point3 q = closest_point_on_triangle(p, corner(surface_, t, 0), corner(surface_, t, 1),
                                                 corner(surface_, t, 2));
      const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
      const double squared = dx * dx + dy * dy + dz * dz;
      // Strictly less: at an equal distance the triangle reached first stays.
      if (squared < best.squaredDistance) best = {q, t, squared};
    }
    return;
  }
  const Node& left = nodes_[node.left];
  const Node& right = nodes_[node.right];
  const double toLeft = box_squared_distance(p, left.low, left.high);
  const double toRight = box_squared_distance(p, right.low, right.high);
  const int nearer = toLeft <= toRight ? node.left : node.right;
  const int farther = toLeft <= toRight ? node.right : node.left;
  // The first descent updates best, so the test on the farther child uses the new, possibly
  // smaller, distance and often skips it.
  if (std::min(toLeft, toRight) < best.squaredDistance) search(nearer, p, best);
  if (std::max(toLeft, toRight) < best.squaredDistance) search(farther, p, best);
}

}  // namespace eegscan
