// A GIfTI surface (.gii, .surf.gii) from its bytes: the DataArray of
// Intent NIFTI_INTENT_POINTSET (the vertices) and the one of Intent
// NIFTI_INTENT_TRIANGLE (0-based vertex numbers), parsed with expat and,
// for GZipBase64Binary, inflated with zlib.
//
// Each array: Dimensionality 2, Dim0 rows and Dim1 = 3 columns;
// ArrayIndexingOrder RowMajorOrder or ColumnMajorOrder; DataType
// NIFTI_TYPE_FLOAT32, FLOAT64, INT8, UINT8, INT16, UINT16, INT32, UINT32,
// INT64 or UINT64; Encoding ASCII (numbers separated by white space),
// Base64Binary or GZipBase64Binary (zlib or gzip stream), with the byte order
// of Endian. The pointset's coordinates are returned as stored (its
// DataSpace; a CoordinateSystemTransformMatrix is not applied). Every other
// DataArray (a normal, a shape) and all metadata are skipped.
#pragma once

#include <string>
#include <string_view>

#include "surfaces/surface_arrays.h"

namespace eegscan {

// Inputs:
//   bytes  the whole file
//   path   the file's name, for the messages
// Outputs:
//   the surface.
// Throws EegscanError(ErrorKind::file) naming the file and the line: XML
// that is not well formed (with expat's reason), a root that is not GIFTI,
// entity declarations (refused outright rather than expanded), no or two
// pointset or triangle arrays, ExternalFileBinary (data in another file,
// which a surface file must not make the reader open), an unknown DataType,
// Encoding or ArrayIndexingOrder, a shape other than Dim0 x 3, data whose
// amount differs from Dim0 x 3 values (checked against the Data's length
// before anything is allocated; a compressed stream is inflated into
// exactly that many bytes and no more), bad Base64, a corrupt compressed
// stream, a coordinate that is not finite, a vertex number that is not a
// whole number in [0, nV), no triangles.
SurfaceArrays read_gifti_surface(std::string_view bytes, const std::string& path);

}  // namespace eegscan
