// TriangleTree: the closest point of a triangulated surface to any point,
// found through a bounding-box tree over the triangles instead of a pass
// over all of them.
//
// The tree splits the triangles at the median centroid along the longest
// side of their box until a leaf holds at most four; a query descends into
// the nearer child first and skips every box farther than the best distance
// found so far. Building takes O(m log m) for m triangles, a query about
// O(log m) on a scalp-like surface. The answer is the same closest point as
// a pass over all triangles (bem/place_electrodes.h's
// closest_point_on_triangle on each); on an exact tie between triangles
// either may be reported.
//
// Inputs (constructor):
//   surface  the surface (vertex numbers in range, at least one triangle);
//            the tree keeps a pointer to its arrays, which must outlive it
// Inputs (closest):
//   p        a finite position in the surface's frame and unit
// Outputs (closest):
//   point    the closest point of the surface to p
//   triangle its triangle (0-based)
//   squaredDistance  |point - p|^2
#pragma once

#include <vector>

#include "bem/head_surface.h"
#include "common/point3.h"

namespace eegscan {

struct ClosestPoint {
  Point3 point;
  int triangle;
  double squaredDistance;
};

class TriangleTree {
 public:
  explicit TriangleTree(const HeadSurface& surface);
  ClosestPoint closest(const Point3& p) const;

 private:
  struct Node {
    Point3 low, high;  // the box of the node's triangles
    int first, count;  // leaf: order_[first .. first + count); inner: count = 0
    int left, right;   // inner: children's node numbers
  };
  int build(int first, int count, const std::vector<Point3>& centroids);
  void search(int node, const Point3& p, ClosestPoint& best) const;

  HeadSurface surface_;
  std::vector<int> order_;  // triangle numbers, grouped by leaf
  std::vector<Node> nodes_;
};

}  // namespace eegscan
