// A .tri surface from its text: the vertex count alone on the first line,
// then one vertex per line "x y z" (or "x y z nx ny nz": the normals are
// skipped), then the triangle count alone on a line, then one triangle per
// line "i j k" of 1-based vertex numbers. Blank lines are skipped; nothing
// may follow the last triangle.
#pragma once

#include <string>
#include <string_view>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   text  the whole file
//   path  the file's name, for the messages
// Outputs:
//   the surface, triangles made 0-based.
// Throws EegscanError(ErrorKind::file) naming the file and the line: a
// count line that is not one whole number, counts that the rest of the file
// cannot hold (refused before reading on), a vertex line of other than 3 or
// 6 numbers, a triangle line of other than 3, a token that is no number, a
// coordinate that is not finite, a vertex number outside [1, nV], a file
// that ends before its counts are met or goes on after them, no triangles.
SurfaceArrays read_tri_surface(std::string_view text, const std::string& path);

}  // namespace eegscan
