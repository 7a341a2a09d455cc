// surface_source_grid: the points of a cubic lattice inside a closed
// triangulated surface, at least a margin from it.
//
// The lattice has the given spacing and the surface's centroid (the
// area-weighted mean of its triangles' centroids) as one of its points.
// A lattice point is kept when it is inside the surface and its distance
// from every triangle is at least the margin and above zero.
// Inside is found along each lattice row in x: the crossings of the row with
// the triangles, taken in pairs. A row that passes within rounding of an
// edge or a vertex is cast again a hair (about 1e-6 spacing) beside itself,
// and its points nearer the surface than that are decided one by one by the
// solid angle the surface subtends (4 pi inside, 0 outside); a row that
// still grazes, or crosses an odd number of times, is decided point by point
// that way.
// Order: x fastest, then y, then z.
//
// Inputs:
//   vertices    nV x 3 positions, one per row
//   triangles   3 * nTriangles 0-based vertex numbers (corners of triangle t
//               at 3t, 3t + 1, 3t + 2), a closed surface
//   nTriangles  number of triangles (> 0)
//   spacing     lattice spacing (> 0, the vertices' unit)
//   margin      least distance from the surface (>= 0)
// Outputs:
//   nPoints x 3 column-major (one point per row)
// Errors: EegscanError badInput (spacing, margin; a vertex that is NaN or
//   Inf), tooLarge (more than about 2e9 points estimated from the enclosed
//   volume, more than 1e13 lattice points in the surface's box, or more than
//   the memory the process may use can hold, refused before the lattice is
//   visited: check_grid_size).
#pragma once

#include <vector>

#include "common/matrix_view.h"

namespace eegscan {

std::vector<double> surface_source_grid(const MatrixView& vertices, const int* triangles,
                                        long nTriangles, double spacing, double margin);

}  // namespace eegscan
