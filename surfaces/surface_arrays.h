// SurfaceArrays: a triangulated surface as a reader hands it over.
#pragma once

#include <cstdint>
#include <vector>

namespace eegscan {

struct SurfaceArrays {
  // nV x 3 vertex positions, one vertex per row, row-major (vertex k is
  // vertices[3k .. 3k+2]), finite, in the file's unit.
  std::vector<double> vertices;
  // nF x 3 triangles, row-major, 0-based vertex numbers in [0, nV), in the
  // file's order of corners (its orientation).
  std::vector<std::int64_t> faces;
};

}  // namespace eegscan
