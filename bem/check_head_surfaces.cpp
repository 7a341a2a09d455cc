#include "bem/check_head_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

#include "bem/find_self_intersection.h"
#include "bem/head_scale.h"
#include "bem/lane_surface_solid_angles.h"
#include "bem/surface_solid_angle.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/vec3.h"

namespace eegscan {

namespace {

constexpr double kPi = 3.141592653589793;


std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string point_text(const Point3& p) {
  return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

// Messages count surfaces, triangles and vertices from 1, as the user does.
std::string name(int surface) { return "surface " + std::to_string(surface + 1); }
std::string one_based(int index) { return std::to_string(index + 1); }

[[noreturn]] void problem(ErrorKind kind, const std::string& message) {
  throw EegscanError(kind, message);
}

// A triangle without area: corners on one line (its doubled area at most
// 1e-12 of its longest edge squared, whatever its size) or a triangle
// shrunk to a point beside the head (its longest edge at most 1e-12 of the
// head's extent), whose corners differ only in their last digits.
void find_degenerate_triangle(const HeadSurface& surface, int s, double headExtent) {
  const double shortestEdge = 1e-12 * headExtent;
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    const Point3& a = surface.vertices[corner[0]];
    const Point3& b = surface.vertices[corner[1]];
    const Point3& c = surface.vertices[corner[2]];
    const Point3 ab = vec3_difference(b, a);
    const Point3 ac = vec3_difference(c, a);
    const Point3 bc = vec3_difference(c, b);
    const Point3 normal = vec3_cross(ab, ac);
    const double longestSquared = std::max({vec3_dot(ab, ab), vec3_dot(ac, ac), vec3_dot(bc, bc)});
    // |normal| is twice the area; compared with the longest edge squared the
    // test does not depend on the unit or on the size of the triangle.
    // Corners exactly on one line still leave rounding of the order of
    // 1e-16 times that square, far below the limit.
    if (std::sqrt(vec3_dot(normal, normal)) <= 1e-12 * longestSquared ||
        longestSquared <= shortestEdge * shortestEdge) {
      problem(ErrorKind::degenerateTriangle,
              "triangle " + one_based(t) + " of " + name(s) + " (vertices " + one_based(corner[0]) +
                  ", " + one_based(corner[1]) + ", " + one_based(corner[2]) + ") has zero area");
    }
  }
}

// Every edge of a closed, consistently oriented surface belongs to exactly
// two triangles, which run it in opposite directions.
void find_edge_problem(const HeadSurface& surface, int s) {
  struct Edge {
    int low, high;  // vertex numbers, low < high
    bool forward;   // the triangle runs it from low to high
    int triangle;
  };
  std::vector<Edge> edges;
  edges.reserve(static_cast<std::size_t>(3) * surface.nTriangles);
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    for (int k = 0; k < 3; ++k) {
      const int from = corner[k];
      const int to = corner[(k + 1) % 3];
      edges.push_back({std::min(from, to), std::max(from, to), from < to, t});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
    return std::tie(x.low, x.high, x.triangle) < std::tie(y.low, y.high, y.triangle);
  });

  for (std::size_t first = 0; first < edges.size();) {
    std::size_t last = first + 1;
    while (last < edges.size() && edges[last].low == edges[first].low &&
           edges[last].high == edges[first].high) {
      ++last;
    }
    const Edge& e = edges[first];
    const std::string edgeText = "the edge between vertices " + one_based(e.low) + " and " +
                                 one_based(e.high) + " of " + name(s);
    if (last - first != 2) {
      std::string triangles;
      for (std::size_t k = first; k < last; ++k) {
        triangles += (k == first ? "" : ", ") + one_based(edges[k].triangle);
      }
      problem(ErrorKind::notClosed, edgeText + " belongs to " + std::to_string(last - first) +
                                        (last - first == 1 ? " triangle (" : " triangles (") +
                                        triangles +
                                        "); on a closed surface every edge belongs to exactly two");
    }
    if (edges[first].forward == edges[first + 1].forward) {
      problem(ErrorKind::badOrientation,
              "triangles " + one_based(edges[first].triangle) + " and " +
                  one_based(edges[first + 1].triangle) + " of " + name(s) +
                  " are oriented in opposite senses (both run " + edgeText + " the same way)");
    }
    first = last;
  }
}

// Six times the enclosed volume (the divergence theorem over the
// triangles), positive for an outward surface. Taking the corners relative
// to the first vertex keeps the terms small where the surface lies far
// from the origin.
void find_volume_problem(const HeadSurface& surface, int s) {
  const Point3& origin = surface.vertices[surface.triangles[0]];
  double volume6 = 0.0;
  Point3 low = origin;
  Point3 high = origin;
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    const Point3 a = vec3_difference(surface.vertices[corner[0]], origin);
    const Point3 b = vec3_difference(surface.vertices[corner[1]], origin);
    const Point3 c = vec3_difference(surface.vertices[corner[2]], origin);
    volume6 += vec3_dot(a, vec3_cross(b, c));
    for (int k = 0; k < 3; ++k) {
      const Point3& v = surface.vertices[corner[k]];
      low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
      high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
  }
  const double extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
  if (std::fabs(volume6) <= 1e-12 * extent * extent * extent) {
    problem(ErrorKind::degenerateSurface, name(s) + " encloses no volume");
  }
  if (volume6 < 0.0) {
    problem(ErrorKind::inwardSurface,
            "the triangles of " + name(s) +
                " face inward (their solid angles seen from inside sum to -4*pi, not "
                "4*pi); reverse the order of the corners of every triangle");
  }
}

std::vector<bool> used_vertices(const HeadSurface& surface) {
  std::vector<bool> used(static_cast<std::size_t>(surface.nVertices), false);
  for (int k = 0; k < 3 * surface.nTriangles; ++k) used[surface.triangles[k]] = true;
  return used;
}

// The first vertex used by a triangle of `points` whose solid angle seen
// from `surface` does not pass `test`, or -1. The solid angles are computed
// on every core (each costs a pass over the surface's triangles), with
// Ctrl-C noticed between ranges of vertices; the answer does not depend on
// the number of threads.
template <class Test>
int first_vertex_failing(const HeadSurface& points, const HeadSurface& surface, SolidAngles angles,
                         Test&& test) {
  const std::vector<bool> used = used_vertices(points);
  std::vector<char> failed(static_cast<std::size_t>(points.nVertices), 0);
  std::vector<double> totals(
      angles == SolidAngles::lanes ? static_cast<std::size_t>(points.nVertices) : 0);
  parallel_for(points.nVertices, 64, [&](long begin, long end) {
    if (angles == SolidAngles::lanes) {
      lane_surface_solid_angles(points.vertices + begin, end - begin, surface,
                                totals.data() + begin);
    }
    for (long v = begin; v < end; ++v) {
      const double total = angles == SolidAngles::lanes
                               ? totals[v]
                               : (used[v] ? surface_solid_angle(points.vertices[v], surface) : 0.0);
      failed[v] = used[v] && !test(total);
    }
  });
  for (int v = 0; v < points.nVertices; ++v) {
    if (failed[v]) return v;
  }
  return -1;
}

void find_self_intersection_problem(const HeadSurface& surface, int s) {
  int first = 0;
  int second = 0;
  if (find_self_intersection(surface, &first, &second)) {
    problem(ErrorKind::selfIntersecting,
            "triangles " + one_based(first) + " and " + one_based(second) + " of " + name(s) +
                " pass through each other; a surface must not intersect itself");
  }
}

// Surface s + 1 inside surface s: all its vertices inside, and no vertex of
// surface s inside it. The thresholds sit halfway between the exact totals
// 4*pi (inside) and 2*pi (on the surface), and between 2*pi and 0 (outside),
// so rounding cannot tip them and touching counts as not nested.
// `shownOuter` and `shownInner` are the surfaces as the caller gave them,
// for the coordinates in the messages.
void find_nesting_problem(const HeadSurface& outer, const HeadSurface& inner, int s,
                          const HeadSurface& shownOuter, const HeadSurface& shownInner,
                          SolidAngles angles) {
  const int notInside =
      first_vertex_failing(inner, outer, angles, [](double angle) { return angle > 3.0 * kPi; });
  if (notInside >= 0) {
    problem(ErrorKind::notNested,
            "vertex " + one_based(notInside) + " of " + name(s + 1) + " at " +
                point_text(shownInner.vertices[notInside]) + " is not inside " + name(s) +
                "; the surfaces go from the outermost to the innermost, each strictly inside "
                "the one before");
  }
  const int notOutside =
      first_vertex_failing(outer, inner, angles, [](double angle) { return angle < kPi; });
  if (notOutside >= 0) {
    problem(ErrorKind::notNested,
            "vertex " + one_based(notOutside) + " of " + name(s) + " at " +
                point_text(shownOuter.vertices[notOutside]) + " is not outside " + name(s + 1) +
                ": the two surfaces cross or touch");
  }
}

// Two surfaces can also cross with every vertex on its own side: an edge of
// the inner one through a dent of the outer one. Seen as one surface, the
// pair then has two triangles that pass through each other; each surface
// alone has none by now, so such a pair takes one triangle from each.
void find_crossing_problem(const HeadSurface& outer, const HeadSurface& inner, int s) {
  std::vector<Point3> vertices(outer.vertices, outer.vertices + outer.nVertices);
  vertices.insert(vertices.end(), inner.vertices, inner.vertices + inner.nVertices);
  std::vector<int> triangles(outer.triangles, outer.triangles + 3 * outer.nTriangles);
  for (int k = 0; k < 3 * inner.nTriangles; ++k) {
    triangles.push_back(inner.triangles[k] + outer.nVertices);
  }
  const HeadSurface both = {vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                            outer.nTriangles + inner.nTriangles};
  int first = 0;
  int second = 0;
  if (find_self_intersection(both, &first, &second)) {
    problem(ErrorKind::notNested, "triangle " + one_based(first) + " of " + name(s) +
                                      " and triangle " + one_based(second - outer.nTriangles) +
                                      " of " + name(s + 1) +
                                      " pass through each other: the two surfaces cross");
  }
}

}  // namespace

void check_head_surfaces(const HeadSurface* given, int nSurfaces, SolidAngles angles) {
  // Every check works on the head in a unit where its size is moderate, so
  // that the same head gives the same diagnosis in any unit.
  const double scale = head_scale(given, nSurfaces);
  ScaledHead scaled;
  const HeadSurface* surfaces = given;
  if (scale != 1.0) {
    scaled = scaled_head(given, nSurfaces, scale);
    surfaces = scaled.surfaces.data();
  }
  const double extent = head_extent(surfaces, nSurfaces);
  for (int s = 0; s < nSurfaces; ++s) {
    interruption_point();
    const HeadSurface& surface = surfaces[s];
    if (surface.nTriangles == 0) problem(ErrorKind::notClosed, name(s) + " has no triangles");
    find_degenerate_triangle(surface, s, extent);
    find_edge_problem(surface, s);
    // Before the volume: the signed volume of a surface that passes
    // through itself means nothing, and may well come out negative.
    find_self_intersection_problem(surface, s);
    find_volume_problem(surface, s);
  }
  for (int s = 0; s + 1 < nSurfaces; ++s) {
    find_nesting_problem(surfaces[s], surfaces[s + 1], s, given[s], given[s + 1], angles);
    find_crossing_problem(surfaces[s], surfaces[s + 1], s);
  }
}

}  // namespace eegscan
