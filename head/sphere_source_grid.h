// sphere_source_grid: the points of a cubic lattice inside a sphere, at
// least a margin from its surface.
//
// The lattice has the given spacing and the centre as one of its points:
// points centre + spacing * (i, j, k) for integers i, j, k, kept when their
// distance d from the centre satisfies d < radius and radius - d >= margin.
// Order: x fastest, then y, then z (i, then j, then k increasing).
//
// Inputs:
//   centre   the sphere's centre
//   radius   its radius (> 0; for a head, the innermost shell's radius)
//   spacing  lattice spacing (> 0, same unit)
//   margin   least distance from the surface (>= 0)
// Outputs:
//   nPoints x 3 column-major (one point per row); empty when no lattice
//   point qualifies
// Errors: EegscanError badInput (spacing, radius not positive and finite,
//   margin negative or not finite), tooLarge (more than about 2e9 points,
//   or more than the memory the process may use can hold, refused before the
//   lattice is visited: check_grid_size).
// Ctrl-C: interruption_point() between planes of the lattice.
#pragma once

#include <vector>

#include "common/point3.h"

namespace eegscan {

std::vector<double> sphere_source_grid(const Point3& centre, double radius, double spacing,
                                       double margin);

}  // namespace eegscan
