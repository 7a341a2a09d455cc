#include "meshes/offset_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bem/check_head_surfaces.h"
#include "bem/find_self_intersection.h"
#include "bem/head_scale.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/vec3.h"
#include "meshes/vertex_neighbours.h"
#include "meshes/vertex_normals.h"

namespace eegscan {

namespace {

// At most this many steps: the stepped offset moves at most a quarter of
// the mean edge per step, so a distance of 250 edges is the most it takes.
constexpr int kMostSteps = 1000;
// Tangential relaxations after each step, and rounds of smoothing of folded
// triangles before a step gives up on them (the final check decides).
constexpr int kRelaxations = 2;
constexpr int kUnfoldRounds = 20;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

Point3 triangle_normal(const Point3* v, const int* corner) {
  const Point3& a = v[corner[0]];
  const Point3& b = v[corner[1]];
  const Point3& c = v[corner[2]];
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

double mean_edge(const HeadSurface& surface) {
  double sum = 0.0;
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    for (int k = 0; k < 3; ++k) {
      const Point3& a = surface.vertices[corner[k]];
      const Point3& b = surface.vertices[corner[(k + 1) % 3]];
      const Point3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
      sum += std::sqrt(vec3_dot(d, d));
    }
  }
  return sum / (3.0 * surface.nTriangles);
}

// Each vertex towards the centre of its neighbours, by half the way, only
// along the surface (the part along its normal removed): the triangles get
// more even without the surface moving.
void relax_tangentially(std::vector<Point3>& vertices, const SurfaceMesh& mesh,
                        const std::vector<std::vector<int>>& neighbours) {
  const std::vector<Point3> normals =
      vertex_normals(vertices.data(), static_cast<int>(vertices.size()), mesh.triangles.data(),
                     static_cast<int>(mesh.triangles.size() / 3));
  const std::vector<Point3> before = vertices;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (neighbours[i].empty()) continue;
    Point3 centre = {0.0, 0.0, 0.0};
    for (int j : neighbours[i]) {
      centre = {centre.x + before[j].x, centre.y + before[j].y, centre.z + before[j].z};
    }
    const double n = static_cast<double>(neighbours[i].size());
    Point3 u = {centre.x / n - before[i].x, centre.y / n - before[i].y, centre.z / n - before[i].z};
    const double along = vec3_dot(u, normals[i]);
    u = {u.x - along * normals[i].x, u.y - along * normals[i].y, u.z - along * normals[i].z};
    vertices[i] = {before[i].x + 0.5 * u.x, before[i].y + 0.5 * u.y, before[i].z + 0.5 * u.z};
  }
}

// Marks the corners of every triangle folded over: one whose normal points
// against the normal of one of its corners, or that has lost nearly all its
// area. Returns whether any was found.
bool mark_folds(const std::vector<Point3>& vertices, const SurfaceMesh& mesh, double smallArea2,
                std::vector<char>& folded) {
  const int nTriangles = static_cast<int>(mesh.triangles.size() / 3);
  const std::vector<Point3> normals = vertex_normals(
      vertices.data(), static_cast<int>(vertices.size()), mesh.triangles.data(), nTriangles);
  std::fill(folded.begin(), folded.end(), 0);
  bool any = false;
  for (int t = 0; t < nTriangles; ++t) {
    const int* corner = mesh.triangles.data() + 3 * t;
    const Point3 n = triangle_normal(vertices.data(), corner);
    bool fold = vec3_dot(n, n) <= smallArea2;
    for (int k = 0; k < 3 && !fold; ++k) fold = vec3_dot(n, normals[corner[k]]) <= 0.0;
    if (fold) {
      any = true;
      for (int k = 0; k < 3; ++k) folded[corner[k]] = 1;
    }
  }
  return any;
}

// Umbrella smoothing of the marked vertices and their neighbours: each moves
// half way to the centre of its neighbours, normal part included, which
// flattens the fold.
void smooth_folds(std::vector<Point3>& vertices, const std::vector<std::vector<int>>& neighbours,
                  const std::vector<char>& folded) {
  std::vector<char> region = folded;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!folded[i]) continue;
    for (int j : neighbours[i]) region[j] = 1;
  }
  const std::vector<Point3> before = vertices;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!region[i] || neighbours[i].empty()) continue;
    Point3 centre = {0.0, 0.0, 0.0};
    for (int j : neighbours[i]) {
      centre = {centre.x + before[j].x, centre.y + before[j].y, centre.z + before[j].z};
    }
    const double n = static_cast<double>(neighbours[i].size());
    vertices[i] = {0.5 * (before[i].x + centre.x / n), 0.5 * (before[i].y + centre.y / n),
                   0.5 * (before[i].z + centre.z / n)};
  }
}

void move_along_normals(std::vector<Point3>& vertices, const SurfaceMesh& mesh, double distance) {
  const std::vector<Point3> normals =
      vertex_normals(vertices.data(), static_cast<int>(vertices.size()), mesh.triangles.data(),
                     static_cast<int>(mesh.triangles.size() / 3));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i] = {vertices[i].x + distance * normals[i].x, vertices[i].y + distance * normals[i].y,
                   vertices[i].z + distance * normals[i].z};
  }
}

// The offset surface is valid on its own and lies on its side of the given
// one. Returns false and keeps the first problem in *problem otherwise; a
// stop request goes on to the caller.
bool valid_offset(const HeadSurface& given, const SurfaceMesh& offset, double distance,
                  EegscanError* problem) {
  const HeadSurface pair[2] = {distance < 0.0 ? given : offset.view(),
                               distance < 0.0 ? offset.view() : given};
  try {
    check_head_surfaces(pair, 2);
  } catch (const EegscanError& error) {
    if (error.kind() == ErrorKind::interrupted) throw;
    *problem = error;
    return false;
  }
  return true;
}

SurfaceMesh stepped_offset(const HeadSurface& surface, double distance) {
  SurfaceMesh mesh;
  mesh.vertices.assign(surface.vertices, surface.vertices + surface.nVertices);
  mesh.triangles.assign(surface.triangles, surface.triangles + 3 * surface.nTriangles);
  const std::vector<std::vector<int>> neighbours =
      vertex_neighbours(surface.nVertices, surface.triangles, surface.nTriangles);
  const double edge = mean_edge(surface);
  const int nSteps = static_cast<int>(
      std::min<double>(kMostSteps, std::max(1.0, std::ceil(std::fabs(distance) / (0.25 * edge)))));
  const double step = distance / nSteps;
  // A triangle with less than 1e-6 of the area of a mean one counts as folded.
  const double smallArea2 = 1e-12 * (edge * edge) * (edge * edge);
  std::vector<char> folded(mesh.vertices.size(), 0);
  for (int s = 0; s < nSteps; ++s) {
    interruption_point();
    move_along_normals(mesh.vertices, mesh, step);
    for (int r = 0; r < kRelaxations; ++r) relax_tangentially(mesh.vertices, mesh, neighbours);
    for (int r = 0; r < kUnfoldRounds && mark_folds(mesh.vertices, mesh, smallArea2, folded); ++r) {
      smooth_folds(mesh.vertices, neighbours, folded);
    }
  }
  return mesh;
}

// Where the offset surface passes through itself, in the caller's unit.
bool locate_self_intersection(const SurfaceMesh& offset, int* first, int* second, Point3* where) {
  const HeadSurface view = offset.view();
  const double scale = head_scale(&view, 1);
  const ScaledHead scaled = scaled_head(&view, 1, scale);
  if (!find_self_intersection(scaled.surfaces[0], first, second)) return false;
  const int* corner = offset.triangles.data() + 3 * *first;
  const Point3* v = offset.vertices.data();
  *where = {(v[corner[0]].x + v[corner[1]].x + v[corner[2]].x) / 3.0,
            (v[corner[0]].y + v[corner[1]].y + v[corner[2]].y) / 3.0,
            (v[corner[0]].z + v[corner[1]].z + v[corner[2]].z) / 3.0};
  return true;
}

}  // namespace

SurfaceMesh offset_surface(const HeadSurface& surface, double distance) {
  if (!std::isfinite(distance)) {
    throw EegscanError(ErrorKind::badInput, "the distance must be a finite number, not " +
                                                number(distance));
  }
  check_head_surfaces(&surface, 1);

  SurfaceMesh plain;
  plain.vertices.assign(surface.vertices, surface.vertices + surface.nVertices);
  plain.triangles.assign(surface.triangles, surface.triangles + 3 * surface.nTriangles);
  if (distance == 0.0) return plain;
  move_along_normals(plain.vertices, plain, distance);
  for (const Point3& v : plain.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      throw EegscanError(ErrorKind::badInput, "the distance " + number(distance) +
                                                  " moves vertices beyond the largest number");
    }
  }
  EegscanError problem(ErrorKind::failed, "");
  if (valid_offset(surface, plain, distance, &problem)) return plain;

  interruption_point();
  SurfaceMesh stepped = stepped_offset(surface, distance);
  if (valid_offset(surface, stepped, distance, &problem)) return stepped;

  const std::string offsetText = "offset by " + number(distance);
  int first = 0, second = 0;
  Point3 where = {0.0, 0.0, 0.0};
  if (locate_self_intersection(stepped, &first, &second, &where)) {
    throw EegscanError(
        ErrorKind::selfIntersecting,
        offsetText + ", triangles " + std::to_string(first + 1) + " and " +
            std::to_string(second + 1) + " pass through each other near (" + number(where.x) +
            ", " + number(where.y) + ", " + number(where.z) +
            "), even in small smoothed steps: the distance is too large for the surface's "
            "thickness or curvature there");
  }
  if (problem.kind() == ErrorKind::inwardSurface || problem.kind() == ErrorKind::degenerateSurface) {
    throw EegscanError(problem.kind(),
                       offsetText + ", the surface turns inside out or encloses no volume: the "
                                    "distance is larger than the surface is thick");
  }
  throw EegscanError(problem.kind(),
                     offsetText + ", the surface is not valid (surface " +
                         std::string(distance < 0.0 ? "1 is the given surface, surface 2 the "
                                                      "offset one"
                                                    : "1 is the offset surface, surface 2 the "
                                                      "given one") +
                         "): " + problem.what());
}

}  // namespace eegscan
