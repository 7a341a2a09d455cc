// A FreeSurfer triangle surface (lh.white, lh.pial, a subject's
// bem/*.surf) from its bytes.
//
// The layout: the magic bytes FF FF FE; a "created by" line and an empty
// line, each ended by "\n"; the vertex count and the triangle count as
// big-endian int32; nV x 3 big-endian float32 coordinates (one vertex after
// the other, in mm in FreeSurfer's files); nF x 3 big-endian int32 0-based
// vertex numbers. What follows the triangles (FreeSurfer's volume
// geometry tags) is ignored.
#pragma once

#include <string>
#include <string_view>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   bytes  the whole file
//   path   the file's name, for the messages
// Outputs:
//   the surface: the float32 coordinates as doubles (exact), the triangles
//   as stored.
// Throws EegscanError(ErrorKind::file) naming the file and the byte offset:
// no triangle-surface magic (a quadrangle surface, FF FF FF or FF FF FD, is
// named as such), a header without its two line ends, a negative count,
// counts that need more bytes than follow (a truncated file: checked before
// anything is allocated), a coordinate that is not finite, a vertex number
// outside [0, nV), no triangles.
SurfaceArrays read_freesurfer_surface(std::string_view bytes, const std::string& path);

}  // namespace eegscan
