#include "bem/electrode_weights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "common/vec3.h"

namespace eegscan {

namespace {

Point3 unit(const Point3& a) {
  const double length = std::sqrt(vec3_dot(a, a));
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

// The basis at (u, v): 1, u, v and, for a quadratic, u^2, u v, v^2.
int basis(bool quadratic, double u, double v, double* g) {
  g[0] = 1.0;
  g[1] = u;
  g[2] = v;
  if (!quadratic) return 3;
  g[3] = u * u;
  g[4] = u * v;
  g[5] = v * v;
  return 6;
}

// Least-squares fit f = sum_k c_k g_k(u, v) to the values at the points
// (u_i, v_i), evaluated at the electrode (0, 0), where only g_0 = 1 is not
// zero: f(0) = c_0 = sum_i w_i f_i with w = G (G'G)^-1 e_0. False when G'G
// is singular relative to its size (too few or collinear points).
bool fit_weights(bool quadratic, const std::vector<double>& u, const std::vector<double>& v,
                 std::vector<double>& w) {
  double g[6];
  const int p = basis(quadratic, 0.0, 0.0, g);
  double m[6][7] = {};
  for (std::size_t i = 0; i < u.size(); ++i) {
    basis(quadratic, u[i], v[i], g);
    for (int r = 0; r < p; ++r) {
      for (int c = 0; c < p; ++c) m[r][c] += g[r] * g[c];
    }
  }
  double size = 0.0;
  for (int r = 0; r < p; ++r) size = std::max(size, m[r][r]);
  m[0][p] = 1.0;
  // Gaussian elimination with partial pivoting on [G'G | e_0].
  for (int k = 0; k < p; ++k) {
    int pivot = k;
    for (int r = k + 1; r < p; ++r) {
      if (std::fabs(m[r][k]) > std::fabs(m[pivot][k])) pivot = r;
    }
    if (!(std::fabs(m[pivot][k]) > 1e-10 * size)) return false;
    for (int c = 0; c <= p; ++c) std::swap(m[k][c], m[pivot][c]);
    for (int r = k + 1; r < p; ++r) {
      const double factor = m[r][k] / m[k][k];
      for (int c = k; c <= p; ++c) m[r][c] -= factor * m[k][c];
    }
  }
  double z[6];
  for (int k = p - 1; k >= 0; --k) {
    double sum = m[k][p];
    for (int c = k + 1; c < p; ++c) sum -= m[k][c] * z[c];
    z[k] = sum / m[k][k];
  }
  w.resize(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    basis(quadratic, u[i], v[i], g);
    double sum = 0.0;
    for (int k = 0; k < p; ++k) sum += g[k] * z[k];
    w[i] = sum;
  }
  return true;
}

// The triangles that share a vertex with each triangle, itself excluded.
std::vector<std::vector<int>> vertex_neighbours(const HeadSurface& surface) {
  std::vector<std::vector<int>> around(static_cast<std::size_t>(surface.nVertices));
  for (int t = 0; t < surface.nTriangles; ++t) {
    for (int k = 0; k < 3; ++k) around[surface.triangles[3 * t + k]].push_back(t);
  }
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(surface.nTriangles));
  for (int t = 0; t < surface.nTriangles; ++t) {
    std::vector<int>& list = neighbours[t];
    for (int k = 0; k < 3; ++k) {
      for (int u : around[surface.triangles[3 * t + k]]) {
        if (u != t && std::find(list.begin(), list.end(), u) == list.end()) list.push_back(u);
      }
    }
  }
  return neighbours;
}

}  // namespace

void electrode_weights(const HeadSurface& surface, const Point3* centroids, const int* triangle,
                       MatrixView placed, ElectrodeValue mode, MutableMatrixView weights) {
  for (long e = 0; e < weights.columns; ++e) std::fill_n(&weights(0, e), weights.rows, 0.0);
  std::vector<std::vector<int>> neighbours;
  if (mode == ElectrodeValue::linear) neighbours = edge_neighbours(surface);
  if (mode == ElectrodeValue::quadratic) neighbours = vertex_neighbours(surface);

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
    const Point3 edge = vec3_difference(b, a);
    const double size = std::sqrt(vec3_dot(edge, edge));
    const Point3 first = unit(edge);
    const Point3 second = unit(vec3_cross(unit(vec3_cross(edge, vec3_difference(c, a))), first));
    const Point3 origin = row_point(placed, e);
    u.clear();
    v.clear();
    for (int k : near) {
      const Point3 d = vec3_difference(centroids[k], origin);
      u.push_back(vec3_dot(d, first) / size);
      v.push_back(vec3_dot(d, second) / size);
    }
    // A ring whose centroids do not determine a quadratic (a coarse or odd
    // mesh) falls back to the plane through the same centroids, and then
    // to the triangle's own value.
    if (!fit_weights(mode == ElectrodeValue::quadratic, u, v, w) &&
        !fit_weights(false, u, v, w)) {
      weights(t, e) = 1.0;
      continue;
    }
    for (std::size_t i = 0; i < near.size(); ++i) weights(near[i], e) += w[i];
  }
}

}  // namespace eegscan
