#include "bem/electrode_weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

Point3 minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 unit(const Point3& a) {
  const double length = std::sqrt(dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

// The triangles that share an edge with each triangle (up to three).
std::vector<std::vector<int>> edge_neighbours(const HeadSurface& surface) {
  std::map<std::pair<int, int>, std::vector<int>> edges;
  for (int t = 0; t < surface.nTriangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int a = surface.triangles[3 * t + k];
      const int b = surface.triangles[3 * t + (k + 1) % 3];
      edges[{std::min(a, b), std::max(a, b)}].push_back(t);
    }
  }
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(surface.nTriangles));
  for (const auto& edge : edges) {
    for (int t : edge.second) {
      for (int u : edge.second) {
        if (u != t) neighbours[t].push_back(u);
      }
    }
  }
  return neighbours;
}

// Least-squares plane f = alpha + beta u + gamma v through the points
// (u_i, v_i) with the electrode at (0, 0): alpha = sum_i w_i f_i with
// w = G (G'G)^-1 e1, G's rows (1, u_i, v_i). False when G'G is singular
// relative to its size.
bool plane_weights(const std::vector<double>& u, const std::vector<double>& v,
                   std::vector<double>& w) {
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double g[3] = {1.0, u[i], v[i]};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += g[r] * g[c];
    }
  }
  // First column of the inverse of the symmetric m, by cofactors.
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c10 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double determinant = m[0][0] * c00 + m[0][1] * c10 + m[0][2] * c20;
  const double size = std::max({m[0][0], m[1][1], m[2][2]});
  if (!(std::fabs(determinant) > 1e-12 * size * size * size)) return false;
  const double z[3] = {c00 / determinant, c10 / determinant, c20 / determinant};
  w.resize(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) w[i] = z[0] + u[i] * z[1] + v[i] * z[2];
  return true;
}

}  // namespace

void electrode_weights(const HeadSurface& surface, const Point3* centroids, const int* triangle,
                       MatrixView placed, ElectrodeValue mode, MutableMatrixView weights) {
  for (long e = 0; e < weights.columns; ++e) std::fill_n(&weights(0, e), weights.rows, 0.0);
  std::vector<std::vector<int>> neighbours;
  if (mode == ElectrodeValue::linear) neighbours = edge_neighbours(surface);

  std::vector<int> near;
  std::vector<double> u, v, w;
  for (long e = 0; e < placed.rows; ++e) {
    const int t = triangle[e];
    if (mode == ElectrodeValue::triangle) {
      weights(t, e) = 1.0;
      continue;
    }
    near.assign(1, t);
    near.insert(near.end(), neighbours[t].begin(), neighbours[t].end());
    // The plane of the electrode's triangle, with the electrode at its origin;
    // coordinates scaled by the triangle's size keep G'G near unit size.
    const Point3& a = surface.vertices[surface.triangles[3 * t]];
    const Point3& b = surface.vertices[surface.triangles[3 * t + 1]];
    const Point3& c = surface.vertices[surface.triangles[3 * t + 2]];
    const Point3 edge = minus(b, a);
    const double size = std::sqrt(dot(edge, edge));
    const Point3 first = unit(edge);
    const Point3 second = unit(cross(unit(cross(edge, minus(c, a))), first));
    const Point3 origin = row_point(placed, e);
    u.clear();
    v.clear();
    for (int k : near) {
      const Point3 d = minus(centroids[k], origin);
      u.push_back(dot(d, first) / size);
      v.push_back(dot(d, second) / size);
    }
    if (!plane_weights(u, v, w)) {
      weights(t, e) = 1.0;
      continue;
    }
    for (std::size_t i = 0; i < near.size(); ++i) weights(near[i], e) += w[i];
  }
}
