// The only file that includes CGAL: its compile unit is slow, and the
// rounding-mode flag CGAL's interval arithmetic needs stays on this file.
#include "meshes/simplify_surface.h"

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_simplification/Edge_collapse_visitor_base.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Bounded_normal_change_placement.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Count_stop_predicate.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/LindstromTurk_cost.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/LindstromTurk_placement.h>
#include <CGAL/Surface_mesh_simplification/edge_collapse.h>
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/boost/graph/helpers.h>
#include <CGAL/version.h>

#include <cmath>
#include <string>
#include <vector>

#include "bem/check_head_surfaces.h"
#include "common/interrupt.h"
#include "common/vec3.h"
#include "meshes/vertex_normals.h"

namespace eegscan {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalPoint = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<CgalPoint>;
using Primitive = CGAL::AABB_face_graph_triangle_primitive<Mesh>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;
namespace SMS = CGAL::Surface_mesh_simplification;

// Rounds of tangential relaxation after the collapses, and the tries to
// undo the moves that fold a triangle within one round.
constexpr int kRelaxationRounds = 5;
constexpr int kUnfoldTries = 10;
constexpr int kFlipPasses = 10;

[[noreturn]] void problem(ErrorKind kind, const std::string& message) {
  throw EegscanError(kind, message);
}

Point3 triangle_normal(const std::vector<Point3>& v, const int* corner) {
  const Point3& a = v[corner[0]];
  const Point3& b = v[corner[1]];
  const Point3& c = v[corner[2]];
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// The given triangles as a CGAL surface; a triangle that cannot join the
// ones before it (a third triangle on an edge, or a neighbour that runs the
// shared edge the same way) or an edge with one triangle is refused.
Mesh cgal_mesh(const HeadSurface& surface) {
  Mesh mesh;
  std::vector<Mesh::Vertex_index> index(static_cast<std::size_t>(surface.nVertices));
  for (int i = 0; i < surface.nVertices; ++i) {
    const Point3& p = surface.vertices[i];
    index[i] = mesh.add_vertex(CgalPoint(p.x, p.y, p.z));
  }
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0]) {
      problem(ErrorKind::badOrientation,
              "triangle " + std::to_string(t + 1) + " repeats a corner; decimation needs three "
              "distinct corners per triangle");
    }
    if (mesh.add_face(index[corner[0]], index[corner[1]], index[corner[2]]) ==
        Mesh::null_face()) {
      problem(ErrorKind::badOrientation,
              "triangle " + std::to_string(t + 1) +
                  " cannot join the triangles before it: a neighbour runs a shared edge the same "
                  "way, or a third triangle takes an edge or a corner's fan");
    }
  }
  for (Mesh::Halfedge_index h : mesh.halfedges()) {
    if (mesh.is_border(h)) {
      problem(ErrorKind::notClosed,
              "the edge between vertices " + std::to_string(mesh.source(h) + 1) + " and " +
                  std::to_string(mesh.target(h) + 1) +
                  " belongs to one triangle; on a closed surface every edge belongs to two");
    }
  }
  return mesh;
}

// Six times the enclosed volume, corners relative to the first vertex.
double volume6(const HeadSurface& surface) {
  const Point3& o = surface.vertices[surface.triangles[0]];
  double sum = 0.0;
  for (int t = 0; t < surface.nTriangles; ++t) {
    const int* corner = surface.triangles + 3 * t;
    Point3 p[3];
    for (int k = 0; k < 3; ++k) {
      const Point3& v = surface.vertices[corner[k]];
      p[k] = {v.x - o.x, v.y - o.y, v.z - o.z};
    }
    sum += p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) +
           p[0].y * (p[1].z * p[2].x - p[1].x * p[2].z) + p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x);
  }
  return sum;
}

double extent(const HeadSurface& surface) {
  Point3 low = surface.vertices[surface.triangles[0]], high = low;
  for (int k = 0; k < 3 * surface.nTriangles; ++k) {
    const Point3& v = surface.vertices[surface.triangles[k]];
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  return std::max({high.x - low.x, high.y - low.y, high.z - low.z});
}

// Ctrl-C during the collapses: the host's poll every 256 collapses.
struct StopVisitor : SMS::Edge_collapse_visitor_base<Mesh> {
  long collapses = 0;
  template <class Profile>
  void OnCollapsing(const Profile&, const boost::optional<CgalPoint>&) {
    if (++collapses % 256 == 0) interruption_point();
  }
};

Point3 corner_normal(const Mesh& mesh, Mesh::Vertex_index a, Mesh::Vertex_index b,
                     Mesh::Vertex_index c) {
  const CgalPoint& p = mesh.point(a);
  const CgalPoint& q = mesh.point(b);
  const CgalPoint& r = mesh.point(c);
  const double u[3] = {q.x() - p.x(), q.y() - p.y(), q.z() - p.z()};
  const double w[3] = {r.x() - p.x(), r.y() - p.y(), r.z() - p.z()};
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// Edge flips that bring the vertices' valences nearer 6, the valence of a
// regular triangulation: the collapses leave vertices of 4 to 9 neighbours,
// around which the triangles' areas differ most. A flip keeps the number of
// triangles; it is made only where neither new triangle folds against the
// two it replaces.
void equalize_valences(Mesh& mesh) {
  for (int pass = 0; pass < kFlipPasses; ++pass) {
    int flips = 0;
    for (Mesh::Edge_index e : mesh.edges()) {
      const Mesh::Halfedge_index h = mesh.halfedge(e);
      const Mesh::Halfedge_index o = mesh.opposite(h);
      // Triangles (b, a, c) and (a, b, d); after the flip (a, c, d), (c, b, d).
      const Mesh::Vertex_index a = mesh.target(h), b = mesh.source(h);
      const Mesh::Vertex_index c = mesh.target(mesh.next(h));
      const Mesh::Vertex_index d = mesh.target(mesh.next(o));
      if (c == d || CGAL::halfedge(c, d, mesh).second) continue;
      const int va = static_cast<int>(mesh.degree(a)), vb = static_cast<int>(mesh.degree(b));
      const int vc = static_cast<int>(mesh.degree(c)), vd = static_cast<int>(mesh.degree(d));
      if (va <= 3 || vb <= 3) continue;
      const int before = std::abs(va - 6) + std::abs(vb - 6) + std::abs(vc - 6) + std::abs(vd - 6);
      const int after = std::abs(va - 7) + std::abs(vb - 7) + std::abs(vc - 5) + std::abs(vd - 5);
      if (after >= before) continue;
      const Point3 n1 = corner_normal(mesh, b, a, c), n2 = corner_normal(mesh, a, b, d);
      const Point3 old = {n1.x + n2.x, n1.y + n2.y, n1.z + n2.z};
      const Point3 m1 = corner_normal(mesh, a, c, d), m2 = corner_normal(mesh, c, b, d);
      // Each new triangle within about 25 degrees of the pair it replaces.
      const double limit = 0.9 * std::sqrt(vec3_dot(old, old));
      if (vec3_dot(m1, old) <= limit * std::sqrt(vec3_dot(m1, m1)) ||
          vec3_dot(m2, old) <= limit * std::sqrt(vec3_dot(m2, m2))) {
        continue;
      }
      CGAL::Euler::flip_edge(h, mesh);
      ++flips;
    }
    if (flips == 0) return;
  }
}

// The surface as plain arrays, its vertices numbered as the triangles
// first reach them.
SurfaceMesh plain_mesh(const Mesh& mesh) {
  SurfaceMesh result;
  std::vector<int> number(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), -1);
  for (Mesh::Face_index f : mesh.faces()) {
    for (Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
      int& n = number[static_cast<std::size_t>(v)];
      if (n < 0) {
        const CgalPoint& p = mesh.point(v);
        n = static_cast<int>(result.vertices.size());
        result.vertices.push_back({p.x(), p.y(), p.z()});
      }
      result.triangles.push_back(n);
    }
  }
  return result;
}

// One round: every vertex towards the area-weighted centre of its
// triangles' centroids, along the surface only (the part along its normal
// removed), then onto the nearest point of the given surface. Moves that
// fold a triangle (its normal turned by a right angle or more, or its area
// nearly gone) are undone, corner by corner.
void relax_onto(SurfaceMesh& mesh, const Tree& tree) {
  const std::vector<Point3> before = mesh.vertices;
  const int nTriangles = static_cast<int>(mesh.triangles.size() / 3);
  const std::vector<Point3> normals = vertex_normals(
      before.data(), static_cast<int>(before.size()), mesh.triangles.data(), nTriangles);
  // The centre of each vertex's triangles' centroids, weighted by their
  // areas: moving there evens out the areas, not only the shapes.
  std::vector<Point3> weighted(before.size(), Point3{0.0, 0.0, 0.0});
  std::vector<double> weight(before.size(), 0.0);
  for (int t = 0; t < nTriangles; ++t) {
    const int* corner = mesh.triangles.data() + 3 * t;
    const Point3 n = triangle_normal(before, corner);
    const double area = std::sqrt(vec3_dot(n, n));
    const Point3& a = before[corner[0]];
    const Point3& b = before[corner[1]];
    const Point3& c = before[corner[2]];
    const Point3 centroid = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0,
                             (a.z + b.z + c.z) / 3.0};
    for (int k = 0; k < 3; ++k) {
      Point3& sum = weighted[corner[k]];
      sum = {sum.x + area * centroid.x, sum.y + area * centroid.y, sum.z + area * centroid.z};
      weight[corner[k]] += area;
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!(weight[i] > 0.0)) continue;
    const double w = weight[i];
    Point3 u = {weighted[i].x / w - before[i].x, weighted[i].y / w - before[i].y,
                weighted[i].z / w - before[i].z};
    const double along = vec3_dot(u, normals[i]);
    u = {u.x - along * normals[i].x, u.y - along * normals[i].y, u.z - along * normals[i].z};
    const CgalPoint onSurface =
        tree.closest_point(CgalPoint(before[i].x + u.x, before[i].y + u.y, before[i].z + u.z));
    mesh.vertices[i] = {onSurface.x(), onSurface.y(), onSurface.z()};
  }
  for (int attempt = 0; attempt <= kUnfoldTries; ++attempt) {
    bool folded = false;
    for (int t = 0; t < nTriangles; ++t) {
      const int* corner = mesh.triangles.data() + 3 * t;
      const Point3 old = triangle_normal(before, corner);
      const Point3 now = triangle_normal(mesh.vertices, corner);
      if (vec3_dot(old, now) > 0.01 * vec3_dot(old, old)) continue;
      folded = true;
      for (int k = 0; k < 3; ++k) mesh.vertices[corner[k]] = before[corner[k]];
    }
    if (!folded) return;
  }
  mesh.vertices = before;
}

}  // namespace

const char* simplify_surface_cgal_version() { return CGAL_VERSION_STR; }

SurfaceMesh simplify_surface(const HeadSurface& surface, int nTriangles) {
  if (nTriangles < 4 || nTriangles % 2 != 0 || nTriangles > surface.nTriangles) {
    problem(ErrorKind::badInput,
            "nTriangles must be an even number from 4 to the surface's " +
                std::to_string(surface.nTriangles) + " triangles (a closed surface has an even "
                "number), not " + std::to_string(nTriangles));
  }
  Mesh mesh = cgal_mesh(surface);
  const double volume = volume6(surface);
  const double size = extent(surface);
  if (std::fabs(volume) <= 1e-12 * size * size * size) {
    problem(ErrorKind::degenerateSurface, "the surface encloses no volume");
  }
  if (volume < 0.0) {
    problem(ErrorKind::inwardSurface,
            "the triangles face inward (the enclosed volume is negative); reverse the order of "
            "the corners of every triangle");
  }
  SurfaceMesh result;
  if (nTriangles == surface.nTriangles) {
    result.vertices.assign(surface.vertices, surface.vertices + surface.nVertices);
    result.triangles.assign(surface.triangles, surface.triangles + 3 * surface.nTriangles);
    return result;
  }
  const Mesh given = mesh;

  // On a closed surface each collapse removes three edges and two
  // triangles: stopping below 3 * nTriangles / 2 + 1 edges leaves exactly
  // nTriangles triangles.
  const std::size_t edgesWanted = 3 * static_cast<std::size_t>(nTriangles) / 2;
  SMS::Count_stop_predicate<Mesh> stop(edgesWanted + 1);
  StopVisitor visitor;
  SMS::edge_collapse(
      mesh, stop,
      CGAL::parameters::get_cost(SMS::LindstromTurk_cost<Mesh>())
          .get_placement(SMS::Bounded_normal_change_placement<SMS::LindstromTurk_placement<Mesh>>())
          .visitor(visitor));
  interruption_point();
  if (mesh.number_of_faces() != static_cast<std::size_t>(nTriangles)) {
    problem(ErrorKind::failed, "the decimation stopped at " +
                                   std::to_string(mesh.number_of_faces()) +
                                   " triangles: no edge is left whose collapse keeps a surface; "
                                   "ask for more triangles");
  }
  const SurfaceMesh collapsed = plain_mesh(mesh);
  equalize_valences(mesh);
  result = plain_mesh(mesh);
  Tree tree(CGAL::faces(given).first, CGAL::faces(given).second, given);
  tree.accelerate_distance_queries();
  for (int round = 0; round < kRelaxationRounds; ++round) {
    interruption_point();
    relax_onto(result, tree);
  }

  // The relaxed surface, or if it fails the checks the one the collapses
  // left; the error of the latter when neither passes.
  const HeadSurface relaxed = result.view();
  try {
    check_head_surfaces(&relaxed, 1);
    return result;
  } catch (const EegscanError& error) {
    if (error.kind() == ErrorKind::interrupted) throw;
  }
  const HeadSurface plain = collapsed.view();
  try {
    check_head_surfaces(&plain, 1);
  } catch (const EegscanError& error) {
    if (error.kind() == ErrorKind::interrupted) throw;
    problem(error.kind(), "the decimated surface is not fit for a BEM (" + std::string(error.what()) +
                              "); ask for more triangles");
  }
  return collapsed;
}

}  // namespace eegscan
