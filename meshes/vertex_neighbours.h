// The vertices joined to each vertex by an edge of a surface, each listed
// once, in increasing order.
//
// Inputs:
//   nVertices   number of vertices
//   triangles   3 * nTriangles 0-based vertex numbers, in range
//   nTriangles  number of triangles
// Outputs:
//   returns     nVertices lists of 0-based vertex numbers
#pragma once

#include <vector>

namespace eegscan {

std::vector<std::vector<int>> vertex_neighbours(int nVertices, const int* triangles,
                                                int nTriangles);

}  // namespace eegscan
