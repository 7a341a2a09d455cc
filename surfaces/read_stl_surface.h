// An STL surface, binary or ASCII, from its bytes, made an indexed mesh
// (merge_coincident_vertices).
//
// Binary: an 80-byte header, the triangle count as little-endian uint32,
// then 50 bytes per triangle (a normal and three corners as little-endian
// float32, two attribute bytes); a file is binary when its size is exactly
// 84 + 50 x count, whatever its header says (binary files may begin with
// "solid" too). ASCII: text without NUL bytes, "solid [name]", per triangle "facet normal nx ny nz",
// "outer loop", three "vertex x y z", "endloop", "endfacet", then
// "endsolid [name]" (keywords in any case; several solids one after the
// other form one surface). The normals are skipped: the orientation is the
// corners' order.
#pragma once

#include <string>
#include <string_view>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   bytes  the whole file
//   path   the file's name, for the messages
// Outputs:
//   the surface, one triangle per facet in the file's order.
// Throws EegscanError(ErrorKind::file) naming the file and the byte offset
// (binary) or the line (ASCII): a binary file shorter than its header or
// whose size does not match its count (a truncated file; checked before
// anything is allocated), an ASCII keyword out of place, a facet of other
// than three corners, a token that is no number, a coordinate that is not
// finite, an ASCII file that ends inside a solid, no triangles.
SurfaceArrays read_stl_surface(std::string_view bytes, const std::string& path);

// True when the bytes are a binary STL by their size (84 + 50 x count).
bool is_binary_stl(std::string_view bytes);

}  // namespace eegscan
