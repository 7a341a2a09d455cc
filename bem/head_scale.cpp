/*
 * head_extent walks every triangle corner of every surface for the largest side of their bounding
 * box, head_scale turns that extent into a power of two, and scaled_head applies it by copying
 * each surface's vertices into the returned ScaledHead and pointing that surface's view at the
 * copy, keeping the caller's triangle arrays.
 */
#include "bem/head_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace eegscan {

namespace {

constexpr int kLargestExponent = 100;  // extent below 2^100
constexpr int kSmallestExponent = -100;  // extent at least 2^-100

}  // namespace

double head_extent(const HeadSurface* surfaces, int nSurfaces) {
  bool any = false;
  Point3 low = {0, 0, 0};
  Point3 high = {0, 0, 0};
  for (int s = 0; s < nSurfaces; ++s) {
    const HeadSurface& surface = surfaces[s];
    for (int k = 0; k < 3 * surface.nTriangles; ++k) {
      const Point3& v = surface.vertices[surface.triangles[k]];
      // The first corner seeds the box, so a head with no triangles keeps the zero box and an
      // extent of 0.
      if (!any) {
        low = high = v;
        any = true;
      }
      low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
      high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
  }
  // Halved before the difference so that a box spanning most of the double
  // range does not overflow; doubled back exactly.
  const double half = std::max({high.x / 2 - low.x / 2, high.y / 2 - low.y / 2,
                                high.z / 2 - low.z / 2});
  return half > 0.5 * std::numeric_limits<double>::max() ? std::numeric_limits<double>::max()
                                                          : 2 * half;
}

double head_scale(const HeadSurface* surfaces, int nSurfaces) {
  const double extent = head_extent(surfaces, nSurfaces);
  if (!(extent > 0.0) || !std::isfinite(extent)) return 1.0;
  // For example an extent of 2^120 gives exponent 120 and scale 2^-120, bringing it into [1, 2);
  // 0.25 gives -2 and scale 1.
  const int exponent = std::ilogb(extent);  // extent in [2^exponent, 2^(exponent + 1))
  if (exponent >= kSmallestExponent && exponent < kLargestExponent) return 1.0;
  return std::ldexp(1.0, -exponent);
}

ScaledHead scaled_head(const HeadSurface* surfaces, int nSurfaces, double scale) {
  ScaledHead head;
  head.vertices.resize(static_cast<std::size_t>(nSurfaces));
  head.surfaces.assign(surfaces, surfaces + nSurfaces);
  for (int s = 0; s < nSurfaces; ++s) {
    std::vector<Point3>& vertices = head.vertices[s];
    vertices.resize(static_cast<std::size_t>(surfaces[s].nVertices));
    for (int v = 0; v < surfaces[s].nVertices; ++v) {
      const Point3& p = surfaces[s].vertices[v];
      vertices[v] = {p.x * scale, p.y * scale, p.z * scale};
    }
    // The view points into head.vertices, so it stays valid while the returned ScaledHead lives,
    // moves included.
    head.surfaces[s].vertices = vertices.data();
  }
  return head;
}

}  // namespace eegscan
