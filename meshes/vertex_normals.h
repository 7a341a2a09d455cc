// The unit normal at each vertex of a surface: the sum of the normals
// (b - a) x (c - a) of the triangles around it, which weighs each triangle
// by its area, divided by its length. A vertex that no triangle uses, or
// whose triangles' normals cancel, gets (0, 0, 0).
//
// Inputs:
//   vertices    nVertices positions
//   nVertices   number of vertices
//   triangles   3 * nTriangles 0-based vertex numbers, in range
//   nTriangles  number of triangles
// Outputs:
//   returns     nVertices unit normals, outward for an outward surface
#pragma once

#include <vector>

#include "common/point3.h"

namespace eegscan {

std::vector<Point3> vertex_normals(const Point3* vertices, int nVertices, const int* triangles,
                                   int nTriangles);

}  // namespace eegscan
