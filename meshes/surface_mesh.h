// SurfaceMesh: a triangulated surface that owns its arrays, as the mesh
// functions return it.
//
//   vertices    nVertices positions (the caller's length unit)
//   triangles   3 * nTriangles 0-based vertex numbers, counterclockwise seen
//               from outside (bem/head_surface.h)
#pragma once

#include <vector>

#include "bem/head_surface.h"
#include "common/point3.h"

namespace eegscan {

struct SurfaceMesh {
  std::vector<Point3> vertices;
  std::vector<int> triangles;

  // A view on the arrays, valid while the mesh is alive and unchanged in size.
  HeadSurface view() const {
    return {vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
            static_cast<int>(triangles.size() / 3)};
  }
};

}  // namespace eegscan
