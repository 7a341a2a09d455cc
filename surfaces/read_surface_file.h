// A triangulated head surface (scalp, skull, brain) from a file, in every
// format that MRI pipelines and mesh tools write. Host-free: the Octave
// gateway (mex/read_surface_gateway.cpp) and Python (eegscan.read_surface)
// call this one reader.
#pragma once

#include <cstddef>
#include <string>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Larger than any head surface: a FreeSurfer hemisphere of 150,000
// vertices takes 5 MB, the same as ASCII GIfTI about 15 MB and as ASCII STL
// about 70 MB. A file above it is refused before a byte is read, so that a
// wrong path (a volume, a disk image) fails at once.
constexpr std::size_t kMaxSurfaceFileBytes = std::size_t{256} << 20;

// Reads the surface at `path`. The format comes from the extension (any
// case): .surf FreeSurfer (read_freesurfer_surface.h), .gii GIfTI
// (read_gifti_surface.h), .off OFF (read_off_surface.h), .stl binary or
// ASCII STL (read_stl_surface.h), .tri (read_tri_surface.h); any other
// extension, or none (FreeSurfer's lh.white, lh.pial), by the content:
// FreeSurfer's magic bytes FF FF FE, XML with a GIFTI root, the OFF header
// word, the size of a binary STL or an ASCII STL's "solid", or a first line
// holding one whole number (.tri). Time and memory grow linearly with the
// file's size; nothing is allocated from a count before the file is known
// to hold it.
//
// Outputs: the surface (surface_arrays.h), in the file's unit (FreeSurfer's
// surfaces and GIfTI's from it are in mm).
//
// Throws EegscanError(ErrorKind::file) naming the file: a path that cannot
// be read (a NUL in it, missing, not a regular file, above
// kMaxSurfaceFileBytes), gzip-compressed content, a format that cannot be
// told (the message lists the supported ones), and every malformed content
// the format's reader refuses (with the line or the byte offset).
SurfaceArrays read_surface_file(const std::string& path);

// The supported formats, one phrase ("FreeSurfer binary surfaces, ...").
const char* supported_surface_formats();

}  // namespace eegscan
