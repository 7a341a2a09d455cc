// Finds two triangles of one closed surface that cross each other.
//
// Two triangles cross when an edge of one passes through the inside of the
// other. Triangles that share an edge are neighbours and never cross; of
// two that share one corner only the edges opposite that corner are tested,
// since the edges through it meet the other triangle's plane at the corner
// alone. Touching without passing through (an edge through a corner or
// along an edge of the other) does not count: on a valid surface no two
// triangles come near each other but at shared corners.
//
// A uniform grid of cells about the size of a triangle holds each
// triangle's bounding box, so only triangles that share a cell are
// compared: the search takes time of the order of nTriangles.
//
// Inputs:
//   surface  a closed surface; vertex numbers in range, coordinates of a
//            moderate size (head_scale.h), so that products of three
//            coordinate differences neither overflow nor vanish
// Outputs:
//   returns  true and the pair (first < second, 0-based, the smallest first
//            with its smallest partner) when two triangles cross; false
//            otherwise
#pragma once

#include "bem/head_surface.h"

namespace eegscan {

bool find_self_intersection(const HeadSurface& surface, int* first, int* second);

}  // namespace eegscan
