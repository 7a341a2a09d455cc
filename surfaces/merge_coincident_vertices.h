// The indexed mesh of a triangle soup: corners at exactly the same position
// become one vertex, so that a closed surface written facet by facet (STL)
// comes back closed.
#pragma once

#include <cstdint>
#include <vector>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   corners  nC x 3 corner positions, row-major, three per triangle
//            (nC a multiple of 3), finite
// Outputs:
//   the mesh: one vertex per distinct position, in the order of first
//   appearance, with the coordinates of that first corner; triangle k's
//   corners are the vertices of corners 3k, 3k + 1, 3k + 2. Positions are
//   equal when their coordinates compare equal (so 0 and -0 are one
//   position); nothing within a tolerance is merged. Expected linear time
//   (a hash of the coordinates, open addressing in a flat table).
SurfaceArrays merge_coincident_vertices(const std::vector<double>& corners);

}  // namespace eegscan
