/*
 * Checks a set of triangulated head surfaces one at a time and then in adjacent pairs, and gathers
 * the findings into a SurfacesReport. check_surfaces first rescales the head by head_scale, so the
 * geometric tests (zero-area triangles, self-intersection, volume sign, distances, solid angles)
 * run on the rescaled copy. Edge counting runs on the given surfaces, and every reported position
 * comes from them, so positions stay in the caller's unit. For each surface and each pair, the ok
 * verdict comes from check_head_surfaces alone; the problem lists only say where things go wrong.
 * Numbers in messages count from 1, and each problem keeps counting past kMostListed but lists
 * only the first kMostListed cases.
 */
#include "meshes/check_surfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "bem/check_head_surfaces.h"
#include "bem/find_self_intersection.h"
#include "bem/head_scale.h"
#include "bem/surface_solid_angle.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/vec3.h"
#include "meshes/point_triangle_distance.h"

namespace eegscan {

namespace {

constexpr double kPi = 3.141592653589793;

SurfaceProblem problem_of(ErrorKind kind, const std::string& message = "") {
  SurfaceProblem problem;
  problem.kind = kind;
  problem.message = message;
  return problem;
}

// Messages count surfaces from 1: s = 0 gives "surface 1".
std::string name(int s) { return "surface " + std::to_string(s + 1); }

// Mean of the three corners, read from whichever surface is passed; callers pass `given`, so
// reported positions are in the caller's unit.
Point3 centroid(const HeadSurface& surface, int t) {
  const int* corner = surface.triangles + 3 * t;
  const Point3& a = surface.vertices[corner[0]];
  const Point3& b = surface.vertices[corner[1]];
  const Point3& c = surface.vertices[corner[2]];
  return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
}

// "5, 17, 40" of the first few numbers, counted from 1.
std::string listed(const std::vector<int>& numbers) {
  std::string text;
  // At most ten numbers are written: twelve entries give the first ten followed by ", ...".
  const std::size_t shown = std::min<std::size_t>(numbers.size(), 10);
  for (std::size_t k = 0; k < shown; ++k) {
    text += (k == 0 ? "" : ", ") + std::to_string(numbers[k] + 1);
  }
  if (numbers.size() > shown) text += ", ...";
  return text;
}


// Zero-area triangles by check_head_surfaces' test: doubled area at most
// 1e-12 of the longest edge squared, or longest edge at most 1e-12 of the
// surface's extent.
void find_degenerate_triangles(const HeadSurface& scaled, const HeadSurface& given, int s,
                               SurfaceCheck& check) {
  // The extent comes from the rescaled surface, so this floor on edge length is relative to the
  // head's size.
  const double shortestEdge = 1e-12 * head_extent(&scaled, 1);
  SurfaceProblem problem = problem_of(ErrorKind::degenerateTriangle);
  for (int t = 0; t < scaled.nTriangles; ++t) {
    const int* corner = scaled.triangles + 3 * t;
    const Point3& a = scaled.vertices[corner[0]];
    const Point3& b = scaled.vertices[corner[1]];
    const Point3& c = scaled.vertices[corner[2]];
    const Point3 ab = vec3_difference(b, a), ac = vec3_difference(c, a), bc = vec3_difference(c, b);
    const Point3 normal = vec3_cross(ab, ac);
    const double longestSquared = std::max({vec3_dot(ab, ab), vec3_dot(ac, ac), vec3_dot(bc, bc)});
    // The doubled area |ab x ac| is compared with 1e-12 of the longest edge squared. Corners
    // (0,0,0), (1,0,0), (2,0,0) give a zero cross product, so that triangle is flagged.
    if (std::sqrt(vec3_dot(normal, normal)) <= 1e-12 * longestSquared ||
        longestSquared <= shortestEdge * shortestEdge) {
      // Every degenerate triangle is counted, but only the first kMostListed keep their number and
      // centroid.
      if (++problem.count <= kMostListed) {
        problem.triangles.push_back(t);
        problem.positions.push_back(centroid(given, t));
      }
    }
  }
  check.noDegenerateTriangle = problem.count == 0;
  if (problem.count == 0) return;
  problem.message = std::to_string(problem.count) + " triangle(s) of " + name(s) +
                    " have zero area: " + listed(problem.triangles);
  check.problems.push_back(problem);
}

// Edges not in exactly two triangles, and shared edges that both triangles
// run the same way (check_head_surfaces' edge test, every case).
void find_edge_problems(const HeadSurface& given, int s, SurfaceCheck& check) {
  struct Edge {
    int low, high;
    bool forward;
    int triangle;
  };
  std::vector<Edge> edges;
  // Three directed edges per triangle.
  edges.reserve(static_cast<std::size_t>(3) * given.nTriangles);
  for (int t = 0; t < given.nTriangles; ++t) {
    const int* corner = given.triangles + 3 * t;
    for (int k = 0; k < 3; ++k) {
      const int from = corner[k], to = corner[(k + 1) % 3];
      // Edges are stored undirected as (low, high), with `forward` recording whether the triangle
      // runs them low to high. Two consistently oriented neighbours run a shared edge in opposite
      // directions, so their flags differ.
      edges.push_back({std::min(from, to), std::max(from, to), from < to, t});
    }
  }
  // Sorting places all copies of one edge next to each other; the triangle number as the last key
  // makes the order within a group fixed.
  std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
    return std::tie(x.low, x.high, x.triangle) < std::tie(y.low, y.high, y.triangle);
  });
  SurfaceProblem open = problem_of(ErrorKind::notClosed);
  SurfaceProblem flipped = problem_of(ErrorKind::badOrientation);
  // Each pass takes one group [first, last) of the same edge. A count other than two (an open
  // border, or three or more triangles on one edge) is `open`. Two copies with equal `forward` are
  // `flipped`: for example, triangles 5 and 9 both running edge (3, 7) from 3 to 7.
  for (std::size_t first = 0; first < edges.size();) {
    std::size_t last = first + 1;
    while (last < edges.size() && edges[last].low == edges[first].low &&
           edges[last].high == edges[first].high) {
      ++last;
    }
    SurfaceProblem* problem = nullptr;
    if (last - first != 2) {
      problem = &open;
    } else if (edges[first].forward == edges[first + 1].forward) {
      problem = &flipped;
    }
    // Each listed edge adds its two end vertices and all of its triangles, so the vertex list
    // grows by two per edge.
    if (problem != nullptr && ++problem->count <= kMostListed) {
      // The edge's two ends, and its triangles.
      for (int v : {edges[first].low, edges[first].high}) {
        problem->vertices.push_back(v);
        problem->positions.push_back(given.vertices[v]);
      }
      for (std::size_t k = first; k < last; ++k) problem->triangles.push_back(edges[k].triangle);
    }
    first = last;
  }
  // Only edges that are not shared by exactly two triangles clear `closed`; flipped edges do not.
  check.closed = open.count == 0;
  if (open.count > 0) {
    open.message = std::to_string(open.count) + " edge(s) of " + name(s) +
                   " do not belong to exactly two triangles (vertices " + listed(open.vertices) +
                   "; triangles " + listed(open.triangles) + ")";
    check.problems.push_back(open);
  }
  if (flipped.count > 0) {
    flipped.message = std::to_string(flipped.count) + " edge(s) of " + name(s) +
                      " are run the same way by both their triangles, which disagree in "
                      "orientation (triangles " +
                      listed(flipped.triangles) + ")";
    check.problems.push_back(flipped);
  }
}

void find_crossing(const HeadSurface& scaled, const HeadSurface& given, int s,
                   SurfaceCheck& check) {
  int first = 0, second = 0;
  // find_self_intersection yields at most one pair, so the count is 1 however many pairs cross.
  check.noSelfIntersection = !find_self_intersection(scaled, &first, &second);
  if (check.noSelfIntersection) return;
  SurfaceProblem problem = problem_of(ErrorKind::selfIntersecting);
  problem.count = 1;
  problem.triangles = {first, second};
  problem.positions = {centroid(given, first), centroid(given, second)};
  problem.message = "triangles " + std::to_string(first + 1) + " and " +
                    std::to_string(second + 1) + " of " + name(s) +
                    " pass through each other (the first such pair)";
  check.problems.push_back(problem);
}

// Six times the enclosed volume; meaningful for a closed, consistently
// oriented surface.
double volume6(const HeadSurface& surface) {
  // The sum is taken about the first triangle's first corner. Each term is the scalar triple
  // product of one triangle's corners relative to that point, and check_one treats a positive
  // total as outward.
  const Point3& origin = surface.vertices[surface.triangles[0]];
  double sum = 0.0;
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    sum += vec3_dot(vec3_difference(surface.vertices[corner[0]], origin),
                    vec3_cross(vec3_difference(surface.vertices[corner[1]], origin),
                               vec3_difference(surface.vertices[corner[2]], origin)));
  }
  return sum;
}

SurfaceCheck check_one(const HeadSurface& scaled, const HeadSurface& given, int s) {
  SurfaceCheck check;
  find_degenerate_triangles(scaled, given, s, check);
  find_edge_problems(given, s, check);
  find_crossing(scaled, given, s, check);
  // The sign of the volume is used only for a closed surface with no orientation problem listed;
  // otherwise `outward` is false.
  const bool oriented = check.closed && std::none_of(check.problems.begin(), check.problems.end(),
                                                     [](const SurfaceProblem& p) {
                                                       return p.kind == ErrorKind::badOrientation;
                                                     });
  check.outward = oriented && volume6(scaled) > 0.0;
  // The verdict is bem_head's; a problem it finds that the lists above do
  // not hold (a volume of the wrong sign or none) is added as it says it.
  try {
    // check.ok comes only from this call on the given surface; the problems listed above do not
    // change it.
    check_head_surfaces(&given, 1);
    check.ok = true;
  } catch (const EegscanError& error) {
    // Interruption is passed on, so Ctrl-C ends the whole check rather than being recorded as a
    // problem of this surface.
    if (error.kind() == ErrorKind::interrupted) throw;
    check.ok = false;
    // If a problem of the same kind is already listed, its more detailed entry stands; otherwise
    // the error's own message is added with count 1.
    const bool listedAlready =
        std::any_of(check.problems.begin(), check.problems.end(),
                    [&](const SurfaceProblem& p) { return p.kind == error.kind(); });
    if (!listedAlready) {
      SurfaceProblem problem = problem_of(error.kind(), error.what());
      problem.count = 1;
      check.problems.push_back(problem);
    }
    // These two errors override an `outward` that the volume sign had set.
    if (error.kind() == ErrorKind::inwardSurface || error.kind() == ErrorKind::degenerateSurface) {
      check.outward = false;
    }
  }
  return check;
}

// Each vertex of `inner` to the nearest point of `outer`.
void measure_distances(const HeadSurface& outer, const HeadSurface& inner, PairCheck& pair) {
  // Only vertices that some triangle references are measured; the others stay out of the minimum
  // and the mean.
  std::vector<char> used(static_cast<std::size_t>(inner.nVertices), 0);
  for (int k = 0; k < 3 * inner.nTriangles; ++k) used[inner.triangles[k]] = 1;
  std::vector<double> nearest(static_cast<std::size_t>(inner.nVertices), 0.0);
  // Each vertex is compared with every triangle of `outer`. Each worker writes only nearest[v] for
  // its own range of vertices.
  parallel_for(inner.nVertices, 16, [&](long begin, long end) {
    for (long v = begin; v < end; ++v) {
      if (!used[v]) continue;
      double best = std::numeric_limits<double>::infinity();
      for (int t = 0; t < outer.nTriangles; ++t) {
        const int* corner = outer.triangles + 3 * t;
        best = std::min(best, point_triangle_distance(inner.vertices[v], outer.vertices[corner[0]],
                                                      outer.vertices[corner[1]],
                                                      outer.vertices[corner[2]]));
      }
      nearest[v] = best;
    }
  });
  double sum = 0.0;
  long count = 0;
  // closestVertex changes only on a strictly smaller distance, so among equal distances the
  // lowest-numbered vertex is kept.
  pair.minDistance = std::numeric_limits<double>::infinity();
  for (int v = 0; v < inner.nVertices; ++v) {
    if (!used[v]) continue;
    sum += nearest[v];
    ++count;
    if (nearest[v] < pair.minDistance) {
      pair.minDistance = nearest[v];
      pair.closestVertex = v;
    }
  }
  pair.meanDistance = sum / static_cast<double>(count);
}

// The vertices of `points` that `test` refuses, seen from `surface`
// (solid angles, as check_head_surfaces' nesting test).
template <class Test>
SurfaceProblem wrong_side(const HeadSurface& points, const HeadSurface& surface,
                          const HeadSurface& shown, Test&& test) {
  std::vector<char> used(static_cast<std::size_t>(points.nVertices), 0);
  for (int k = 0; k < 3 * points.nTriangles; ++k) used[points.triangles[k]] = 1;
  std::vector<char> failed(static_cast<std::size_t>(points.nVertices), 0);
  parallel_for(points.nVertices, 64, [&](long begin, long end) {
    for (long v = begin; v < end; ++v) {
      // A vertex fails only if it is referenced by a triangle and `test` rejects its solid angle.
      failed[v] = used[v] && !test(surface_solid_angle(points.vertices[v], surface));
    }
  });
  SurfaceProblem problem = problem_of(ErrorKind::notNested);
  for (int v = 0; v < points.nVertices; ++v) {
    // All failures are counted; positions are taken from `shown`, the given surface.
    if (failed[v] && ++problem.count <= kMostListed) {
      problem.vertices.push_back(v);
      problem.positions.push_back(shown.vertices[v]);
    }
  }
  return problem;
}

void check_pair(const HeadSurface* scaled, const HeadSurface* given, PairCheck& pair) {
  const int s = pair.outer;
  // The two given surfaces are copied into one array, because check_head_surfaces takes them as
  // consecutive elements.
  const HeadSurface both[2] = {given[s], given[s + 1]};
  try {
    // When the pair passes, the function returns without locating anything; when it fails, the
    // error's message is recorded and the wrong-side vertices are found below.
    check_head_surfaces(both, 2);
    pair.nested = true;
    return;
  } catch (const EegscanError& error) {
    if (error.kind() == ErrorKind::interrupted) throw;
    pair.nested = false;
    SurfaceProblem problem = problem_of(ErrorKind::notNested, error.what());
    problem.count = 1;
    pair.problems.push_back(problem);
  }
  // Where: the inner surface's vertices not inside the outer one, and the
  // outer one's vertices inside the inner one.
  SurfaceProblem out = wrong_side(scaled[s + 1], scaled[s], given[s + 1],
                                  [](double angle) { return angle > 3.0 * kPi; });
  // A closed outward surface subtends 4 pi at a point inside it and 0 outside, and the thresholds
  // 3 pi and pi sit between those values. An inner vertex needs more than 3 pi to count as inside;
  // a vertex lying on the surface (about 2 pi) fails this test.
  if (out.count > 0) {
    out.message = std::to_string(out.count) + " vertex(es) of " + name(s + 1) + " not inside " +
                  name(s) + ": " + listed(out.vertices);
    pair.problems.push_back(out);
  }
  // Outer vertices must subtend less than pi at the inner surface, that is, lie outside it.
  SurfaceProblem in = wrong_side(scaled[s], scaled[s + 1], given[s],
                                 [](double angle) { return angle < kPi; });
  if (in.count > 0) {
    in.message = std::to_string(in.count) + " vertex(es) of " + name(s) + " not outside " +
                 name(s + 1) + ": " + listed(in.vertices);
    pair.problems.push_back(in);
  }
}

}  // namespace

SurfacesReport check_surfaces(const HeadSurface* given, int nSurfaces) {
  // When the scale is exactly 1, the given surfaces are used as they are; otherwise scaledHead
  // owns the rescaled copies that `scaled` points into for the rest of the function.
  const double scale = head_scale(given, nSurfaces);
  ScaledHead scaledHead;
  const HeadSurface* scaled = given;
  if (scale != 1.0) {
    scaledHead = scaled_head(given, nSurfaces, scale);
    scaled = scaledHead.surfaces.data();
  }
  SurfacesReport report;
  report.ok = true;
  for (int s = 0; s < nSurfaces; ++s) {
    interruption_point();
    report.surfaces.push_back(check_one(scaled[s], given[s], s));
    report.ok = report.ok && report.surfaces.back().ok;
  }
  // Only neighbours are paired: surface s is the outer one and s + 1 the inner one.
  for (int s = 0; s + 1 < nSurfaces; ++s) {
    interruption_point();
    PairCheck pair;
    pair.outer = s;
    pair.inner = s + 1;
    // In the scaled unit, where no product of coordinates overflows.
    measure_distances(scaled[s], scaled[s + 1], pair);
    // Distances measured on the rescaled surfaces are divided by the scale to return them to the
    // given surfaces' unit.
    pair.minDistance /= scale;
    pair.meanDistance /= scale;
    // Nesting is tested only when both surfaces passed on their own. Otherwise pair.nested keeps
    // the value PairCheck starts with, and that value still enters report.ok.
    pair.checked = report.surfaces[s].ok && report.surfaces[s + 1].ok;
    if (pair.checked) check_pair(scaled, given, pair);
    report.ok = report.ok && pair.nested;
    report.pairs.push_back(pair);
  }
  return report;
}

}  // namespace eegscan
