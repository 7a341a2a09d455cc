// One surface [V, F] in and out of a gateway of the mesh functions:
// V (n x 3 vertex positions, one per row, finite) and F (m x 3 triangles,
// 1-based row numbers of V), read into a SurfaceMesh and written back in
// the same form. Raises eegscan:<function>:badShape for V or F given as
// 3 x n, badInput for another shape or a non-finite coordinate, badIndex for
// a vertex number out of range.
#pragma once

#include <string>

#include "meshes/surface_mesh.h"
#include "mex/gateway.h"

namespace eegscan {

// The surface of the arguments named vertexName and faceName.
SurfaceMesh read_surface(const mxArray* vertices, const mxArray* faces,
                         const std::string& vertexName, const std::string& faceName);

// V as an n x 3 double matrix, F as m x 3 with 1-based vertex numbers.
mxArray* vertices_array(const SurfaceMesh& mesh);
mxArray* faces_array(const SurfaceMesh& mesh);

}  // namespace eegscan
