#include "head/surface_source_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "bem/place_electrodes.h"
#include "bem/triangle_solid_angle.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/vec3.h"
#include "head/grid_arguments.h"

namespace eegscan {

namespace {

// Barycentric coordinates of a row's crossing closer to 0 than this count as
// on an edge: such rows are decided point by point.
constexpr double kEdgeTolerance = 1e-9;

// The surface as the steps below read it.
struct Surface {
  const MatrixView& vertices;
  const int* triangles;
  long nTriangles;

  Point3 vertex(long t, int corner) const { return row_point(vertices, triangles[3 * t + corner]); }
};

struct Lattice {
  double origin[3];    // the lattice point with indices (0, 0, 0): the centroid
  long first[3];       // lattice index of the box's first point per axis
  long count[3];       // points per axis
  double spacing;

  double coordinate(int axis, long index) const {
    return origin[axis] + spacing * static_cast<double>(first[axis] + index);
  }
  // The box's indices [from, to] along an axis of the lattice points between
  // two coordinates (an empty range when to < from).
  void index_range(int axis, double from, double to, long& firstIndex, long& lastIndex) const {
    firstIndex = std::max(0L, static_cast<long>(std::ceil((from - origin[axis]) / spacing)) -
                                  first[axis]);
    lastIndex = std::min(count[axis] - 1,
                         static_cast<long>(std::floor((to - origin[axis]) / spacing)) -
                             first[axis]);
  }
  std::size_t row(long j, long k) const { return static_cast<std::size_t>(j + count[1] * k); }
  std::size_t cell(long i, long j, long k) const {
    return static_cast<std::size_t>(i + count[0] * (j + count[1] * k));
  }
  Point3 point(long i, long j, long k) const {
    return Point3{coordinate(0, i), coordinate(1, j), coordinate(2, k)};
  }
};

// Every lattice row in x with its crossings of the surface: `at` the
// crossings' x, `ambiguous` whether the row grazes an edge or a vertex,
// `shifted` whether its crossings come from the row cast a hair beside it.
struct Rows {
  std::vector<std::vector<double>> at;
  std::vector<std::uint8_t> ambiguous;
  std::vector<std::uint8_t> shifted;
};

// Squared distance from p to the triangle (a, b, c).
double squared_distance(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
  const Point3 d = vec3_difference(p, closest_point_on_triangle(p, a, b, c));
  return vec3_dot(d, d);
}

// Inside by the solid angle of the whole surface: 4 pi inside, 0 outside.
bool inside_by_solid_angle(const Point3& p, const Surface& surface) {
  double sum = 0.0;
  for (long t = 0; t < surface.nTriangles; ++t) {
    sum += triangle_solid_angle(p, surface.vertex(t, 0), surface.vertex(t, 1), surface.vertex(t, 2));
  }
  return std::fabs(sum) > 2.0 * M_PI;
}

enum class Crossing { none, at, ambiguous };

// Where the line {(x, y, z): x real} crosses the triangle (a, b, c): at x
// when it passes through the triangle's inside, ambiguous when it passes
// within rounding of an edge or a vertex or the triangle is edge-on to it.
Crossing row_crossing(const Point3& a, const Point3& b, const Point3& c, double y, double z,
                      double& x) {
  // Twice the signed areas of the sub-triangles in the (y, z) plane.
  const double w0 = (b.y - y) * (c.z - z) - (b.z - z) * (c.y - y);
  const double w1 = (c.y - y) * (a.z - z) - (c.z - z) * (a.y - y);
  const double w2 = (a.y - y) * (b.z - z) - (a.z - z) * (b.y - y);
  const double whole = w0 + w1 + w2;
  const double scale = std::fabs(w0) + std::fabs(w1) + std::fabs(w2);
  if (std::fabs(whole) <= kEdgeTolerance * scale) {
    // Edge-on (symmetric meshes have many such triangles): seen along x the
    // triangle is a segment, and the line meets it only on that segment's
    // line, within rounding.
    const Point3* corners[3] = {&a, &b, &c};
    double longest = -1.0, dy = 0.0, dz = 0.0;
    const Point3* from = &a;
    for (int k = 0; k < 3; ++k) {
      const Point3& p = *corners[k];
      const Point3& q = *corners[(k + 1) % 3];
      const double length2 = (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z);
      if (length2 > longest) {
        longest = length2;
        dy = q.y - p.y;
        dz = q.z - p.z;
        from = &p;
      }
    }
    const double across = dy * (z - from->z) - dz * (y - from->y);
    if (longest > 0.0 && std::fabs(across) > kEdgeTolerance * longest) return Crossing::none;
    return Crossing::ambiguous;
  }
  const double l0 = w0 / whole, l1 = w1 / whole, l2 = w2 / whole;
  const double least = std::min({l0, l1, l2});
  if (least < -kEdgeTolerance) return Crossing::none;
  if (least <= kEdgeTolerance) return Crossing::ambiguous;
  x = l0 * a.x + l1 * b.x + l2 * c.x;
  return Crossing::at;
}

void require_finite_vertices(const MatrixView& vertices) {
  for (long i = 0; i < vertices.rows; ++i) {
    const Point3 p = row_point(vertices, i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw EegscanError(ErrorKind::badInput, "vertex " + std::to_string(i + 1) +
                                                  " has a coordinate that is NaN or Inf");
    }
  }
}

// The area-weighted sum of the triangles' centroids, the area, the box and
// the enclosed volume of the surface.
struct SurfaceMeasures {
  double centroidSum[3] = {0, 0, 0};
  double area = 0.0;
  double volume = 0.0;
  double low[3] = {INFINITY, INFINITY, INFINITY};
  double high[3] = {-INFINITY, -INFINITY, -INFINITY};
};

SurfaceMeasures measure_surface(const Surface& surface) {
  SurfaceMeasures m;
  // The volume by the divergence theorem, about the first vertex to keep the
  // sum's terms small.
  const Point3 o = surface.vertex(0, 0);
  for (long t = 0; t < surface.nTriangles; ++t) {
    const Point3 a = surface.vertex(t, 0), b = surface.vertex(t, 1), c = surface.vertex(t, 2);
    const double triangleArea =
        0.5 * vec3_length(vec3_cross(vec3_difference(b, a), vec3_difference(c, a)));
    const double corners[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    for (int k = 0; k < 3; ++k) {
      m.centroidSum[k] += triangleArea * (corners[0][k] + corners[1][k] + corners[2][k]) / 3.0;
      for (int corner = 0; corner < 3; ++corner) {
        m.low[k] = std::min(m.low[k], corners[corner][k]);
        m.high[k] = std::max(m.high[k], corners[corner][k]);
      }
    }
    m.area += triangleArea;
    m.volume += ((a.x - o.x) * ((b.y - o.y) * (c.z - o.z) - (b.z - o.z) * (c.y - o.y)) +
                 (a.y - o.y) * ((b.z - o.z) * (c.x - o.x) - (b.x - o.x) * (c.z - o.z)) +
                 (a.z - o.z) * ((b.x - o.x) * (c.y - o.y) - (b.y - o.y) * (c.x - o.x))) / 6.0;
  }
  return m;
}

// The lattice through the surface's centroid over its box, refused
// (check_grid_size) before anything is allocated when it would be too large.
Lattice lay_lattice(const SurfaceMeasures& m, double spacing) {
  Lattice lattice;
  lattice.spacing = spacing;
  // Counted in doubles first: a tiny spacing must not overflow the indices.
  double first[3], count[3], cells = 1.0;
  for (int k = 0; k < 3; ++k) {
    lattice.origin[k] = m.centroidSum[k] / m.area;
    first[k] = std::ceil((m.low[k] - lattice.origin[k]) / spacing);
    count[k] = std::max(0.0, std::floor((m.high[k] - lattice.origin[k]) / spacing) - first[k] + 1.0);
    cells *= count[k];
  }
  // The points are about the lattice cubes whose centres lie inside: the
  // volume, and a shell of half a cube's diagonal along the surface, in cubes.
  const double halfDiagonal = 0.8660254037844386 * spacing;
  const double estimate =
      std::min(cells, (std::fabs(m.volume) + m.area * halfDiagonal) / (spacing * spacing * spacing));
  // Besides the points: the inside flags and the marks (a byte per cell
  // each) and the crossings of every row.
  check_grid_size(spacing, estimate, cells, 2.0 * cells + 48.0 * count[1] * count[2]);
  for (int k = 0; k < 3; ++k) {
    lattice.first[k] = static_cast<long>(first[k]);
    lattice.count[k] = static_cast<long>(count[k]);
  }
  return lattice;
}

// The crossings of each x row with the triangles.
Rows cross_rows(const Surface& surface, const Lattice& lattice) {
  const std::size_t nRows = static_cast<std::size_t>(lattice.count[1] * lattice.count[2]);
  Rows rows{std::vector<std::vector<double>>(nRows), std::vector<std::uint8_t>(nRows, 0),
            std::vector<std::uint8_t>(nRows, 0)};
  for (long t = 0; t < surface.nTriangles; ++t) {
    const Point3 a = surface.vertex(t, 0), b = surface.vertex(t, 1), c = surface.vertex(t, 2);
    long j0, j1, k0, k1;
    lattice.index_range(1, std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), j0, j1);
    lattice.index_range(2, std::min({a.z, b.z, c.z}), std::max({a.z, b.z, c.z}), k0, k1);
    for (long k = k0; k <= k1; ++k) {
      for (long j = j0; j <= j1; ++j) {
        const std::size_t row = lattice.row(j, k);
        double x;
        const Crossing crossing =
            row_crossing(a, b, c, lattice.coordinate(1, j), lattice.coordinate(2, k), x);
        if (crossing == Crossing::at) rows.at[row].push_back(x);
        if (crossing == Crossing::ambiguous) rows.ambiguous[row] = 1;
      }
    }
  }
  return rows;
}

// A row that grazes an edge or a vertex (lattice rows often run through a
// symmetric mesh's vertices) is cast again a hair beside itself, (shiftY,
// shiftZ) away. That decides every point of the row farther than the shift
// from the surface; the nearer ones are decided by the solid angle
// (settle_marked_points). Should the shifted row graze too, the row stays
// ambiguous and is decided point by point.
void recast_grazing_rows(const Surface& surface, const Lattice& lattice, double shiftY,
                         double shiftZ, Rows& rows) {
  for (long k = 0; k < lattice.count[2]; ++k) {
    for (long j = 0; j < lattice.count[1]; ++j) {
      const std::size_t row = lattice.row(j, k);
      if (!rows.ambiguous[row]) continue;
      const double y = lattice.coordinate(1, j) + shiftY, z = lattice.coordinate(2, k) + shiftZ;
      std::vector<double> xs;
      bool grazes = false;
      for (long t = 0; t < surface.nTriangles && !grazes; ++t) {
        const Point3 a = surface.vertex(t, 0), b = surface.vertex(t, 1), c = surface.vertex(t, 2);
        if (y < std::min({a.y, b.y, c.y}) || y > std::max({a.y, b.y, c.y}) ||
            z < std::min({a.z, b.z, c.z}) || z > std::max({a.z, b.z, c.z})) {
          continue;
        }
        double x;
        const Crossing crossing = row_crossing(a, b, c, y, z, x);
        if (crossing == Crossing::at) xs.push_back(x);
        grazes = crossing == Crossing::ambiguous;
      }
      if (!grazes && xs.size() % 2 == 0) {
        rows.at[row].swap(xs);
        rows.ambiguous[row] = 0;
        rows.shifted[row] = 1;
      }
    }
  }
}

// A byte per lattice point, 1 inside: between the crossings of its row taken
// in pairs, or by the solid angle where the row is ambiguous or crosses an
// odd number of times. Each row's crossings are freed once used.
std::vector<std::uint8_t> fill_inside(const Surface& surface, const Lattice& lattice, Rows& rows) {
  const long nx = lattice.count[0];
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(nx * lattice.count[1] * lattice.count[2]), 0);
  for (long k = 0; k < lattice.count[2]; ++k) {
    // Rows that graze an edge fall back to the solid angle point by point,
    // which on a fine lattice and a large mesh takes long.
    interruption_point();
    for (long j = 0; j < lattice.count[1]; ++j) {
      const std::size_t row = lattice.row(j, k);
      std::vector<double>& xs = rows.at[row];
      std::uint8_t* cells = &inside[row * nx];
      if (!rows.ambiguous[row] && xs.size() % 2 == 0) {
        std::sort(xs.begin(), xs.end());
        for (std::size_t m = 0; m + 1 < xs.size(); m += 2) {
          long i0, i1;
          lattice.index_range(0, xs[m], xs[m + 1], i0, i1);
          for (long i = i0; i <= i1; ++i) cells[i] = 1;
        }
      } else {
        for (long i = 0; i < nx; ++i) {
          cells[i] = inside_by_solid_angle(lattice.point(i, j, k), surface) ? 1 : 0;
        }
      }
      std::vector<double>().swap(xs);
    }
  }
  return inside;
}

constexpr std::uint8_t kDrop = 1, kNear = 2;

// Marks per lattice point: kDrop for points closer to a triangle than the
// margin (or on it); kNear for points of shifted rows nearer the surface
// than the shift, to be decided by the solid angle.
std::vector<std::uint8_t> mark_near_surface(const Surface& surface, const Lattice& lattice,
                                            const std::vector<std::uint8_t>& inside,
                                            const std::vector<std::uint8_t>& shifted,
                                            double margin, double shift) {
  std::vector<std::uint8_t> marks(inside.size(), 0);
  const double reach = std::max(margin, shift);
  for (long t = 0; t < surface.nTriangles; ++t) {
    if (t % 1024 == 0) interruption_point();
    const Point3 a = surface.vertex(t, 0), b = surface.vertex(t, 1), c = surface.vertex(t, 2);
    long range[3][2];
    const double corners[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    for (int axis = 0; axis < 3; ++axis) {
      const double from = std::min({corners[0][axis], corners[1][axis], corners[2][axis]}) - reach;
      const double to = std::max({corners[0][axis], corners[1][axis], corners[2][axis]}) + reach;
      lattice.index_range(axis, from, to, range[axis][0], range[axis][1]);
    }
    for (long k = range[2][0]; k <= range[2][1]; ++k) {
      for (long j = range[1][0]; j <= range[1][1]; ++j) {
        const bool rowShifted = shifted[lattice.row(j, k)] != 0;
        for (long i = range[0][0]; i <= range[0][1]; ++i) {
          const std::size_t cell = lattice.cell(i, j, k);
          if ((!inside[cell] && !rowShifted) || (marks[cell] & kDrop)) continue;
          const double d2 = squared_distance(lattice.point(i, j, k), a, b, c);
          if (d2 == 0.0 || d2 < margin * margin) {
            marks[cell] |= kDrop;
          } else if (rowShifted && d2 < shift * shift) {
            marks[cell] |= kNear;
          }
        }
      }
    }
  }
  return marks;
}

// Dropped points leave the grid; near ones are decided by the solid angle.
void settle_marked_points(const Surface& surface, const Lattice& lattice,
                          const std::vector<std::uint8_t>& marks, std::vector<std::uint8_t>& inside) {
  for (long k = 0; k < lattice.count[2]; ++k) {
    interruption_point();
    for (long j = 0; j < lattice.count[1]; ++j) {
      for (long i = 0; i < lattice.count[0]; ++i) {
        const std::size_t cell = lattice.cell(i, j, k);
        if (marks[cell] & kDrop) {
          inside[cell] = 0;
        } else if (marks[cell] & kNear) {
          inside[cell] = inside_by_solid_angle(lattice.point(i, j, k), surface) ? 1 : 0;
        }
      }
    }
  }
}

// The lattice points inside, in lattice order; the flags are freed before
// the coordinates are gathered into one array.
std::vector<double> gather_points(const Lattice& lattice, std::vector<std::uint8_t>&& inside) {
  const std::size_t nPoints = static_cast<std::size_t>(std::count(inside.begin(), inside.end(), 1));
  std::vector<double> x, y, z;
  for (std::vector<double>* coordinate : {&x, &y, &z}) coordinate->reserve(nPoints);
  for (long k = 0; k < lattice.count[2]; ++k) {
    for (long j = 0; j < lattice.count[1]; ++j) {
      for (long i = 0; i < lattice.count[0]; ++i) {
        if (!inside[lattice.cell(i, j, k)]) continue;
        x.push_back(lattice.coordinate(0, i));
        y.push_back(lattice.coordinate(1, j));
        z.push_back(lattice.coordinate(2, k));
      }
    }
  }
  std::vector<std::uint8_t>().swap(inside);
  return grid_points(std::move(x), std::move(y), std::move(z));
}

}  // namespace

std::vector<double> surface_source_grid(const MatrixView& vertices, const int* triangles,
                                        long nTriangles, double spacing, double margin) {
  check_grid_spacing(spacing, margin);
  require_finite_vertices(vertices);
  if (nTriangles <= 0) return {};
  const Surface surface{vertices, triangles, nTriangles};
  const SurfaceMeasures measures = measure_surface(surface);
  if (!(measures.area > 0.0)) return {};
  const Lattice lattice = lay_lattice(measures, spacing);
  if (lattice.count[0] == 0 || lattice.count[1] == 0 || lattice.count[2] == 0) return {};

  Rows rows = cross_rows(surface, lattice);
  const double shiftY = 3.7e-7 * spacing, shiftZ = 5.3e-7 * spacing;
  const double shift = std::sqrt(shiftY * shiftY + shiftZ * shiftZ);
  recast_grazing_rows(surface, lattice, shiftY, shiftZ, rows);
  std::vector<std::uint8_t> inside = fill_inside(surface, lattice, rows);
  std::vector<std::uint8_t> marks =
      mark_near_surface(surface, lattice, inside, rows.shifted, margin, shift);
  settle_marked_points(surface, lattice, marks, inside);
  std::vector<std::uint8_t>().swap(marks);
  return gather_points(lattice, std::move(inside));
}

}  // namespace eegscan
