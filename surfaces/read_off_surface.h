// An OFF surface (Object File Format) from its text.
//
// The layout: a header word OFF (or COFF, NOFF, CNOFF: colours and normals
// after each vertex are skipped), the counts "nV nF [nEdges]" on the same or
// the next line, nV lines "x y z ...", then nF lines "n i1 ... in ..."
// with n 0-based vertex numbers (anything after them, a colour, skipped).
// A polygon of n > 3 corners is split into the fan of n - 2 triangles from
// its first corner (exact for the convex polygons OFF writers produce).
// "#" starts a comment; blank lines are skipped; lines after the last face
// are ignored.
#pragma once

#include <string>
#include <string_view>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   text  the whole file
//   path  the file's name, for the messages
// Outputs:
//   the surface, faces in the file's order (a polygon's fan in place).
// Throws EegscanError(ErrorKind::file) naming the file and the line: no
// OFF header, malformed counts, counts that the rest of the file cannot hold
// (refused before reading on; nothing is allocated from a count), a line
// that ends too soon or holds a token that is no number, a coordinate that
// is not finite, a polygon of fewer than 3 corners, a vertex number outside
// [0, nV), a file that ends before its counts are met, no triangles.
SurfaceArrays read_off_surface(std::string_view text, const std::string& path);

}  // namespace eegscan
