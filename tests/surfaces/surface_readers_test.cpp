// The surface readers on fixtures the test writes itself: every format (and
// its variants: encodings, byte orders, layouts) read back to the bit, by
// extension and by content; a table of malformed files, each refused with a
// message that names the file, where and what; the paths refused before
// reading.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error_kind.h"
#include "surfaces/merge_coincident_vertices.h"
#include "surfaces/read_surface_file.h"
#include "tests/common/file_fixtures.h"

using namespace eegscan;

namespace {

// A tetrahedron, outward triangles; coordinates exact in float32, so that
// every format holds them to the bit.
const std::vector<double> kVertices = {-12.25, 3.5, 0.125, 40.0, -0.0625, 7.0,
                                       1.5,    55.75, -8.0, 2.0, 4.0,     61.5};
// Four triangles over four vertices, each vertex in three of them and each edge shared by two, so
// the surface is closed and every vertex is referenced.
const std::vector<std::int64_t> kFaces = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

// Most significant byte first; each char() keeps only the low 8 bits of the shifted word, so
// 0x00000014 becomes the bytes 00 00 00 14.
std::string big_endian(std::uint32_t word) {
  return {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
}
// Least significant byte first, the order of binary STL and of the GIfTI arrays before the
// BigEndian flag reverses them.
std::string little_endian(std::uint32_t word) {
  return {char(word), char(word >> 8), char(word >> 16), char(word >> 24)};
}
// memcpy reads the float's IEEE bits without breaking aliasing rules; the narrowing casts before
// it are exact because every coordinate in kVertices fits float32.
std::uint32_t float_bits(float value) {
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}
// Seventeen significant digits make any double read back to itself, so the text formats keep the
// bit-exact comparison; 0.125 still prints as "0.125".
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Three magic bytes, two text lines ending in "\n\n" (29 bytes), big-endian vertex and triangle
// counts at byte 32, then float32 coordinates from byte 40 and uint32 indices. The literal is
// split after \xFE because a hex escape would otherwise swallow the hex digit 'c' of "created".
std::string freesurfer(const std::vector<double>& V, const std::vector<std::int64_t>& F) {
  std::string bytes = "\xFF\xFF\xFE" "created by eegscan on today\n\n";
  bytes += big_endian(V.size() / 3) + big_endian(F.size() / 3);
  for (double v : V) bytes += big_endian(float_bits(static_cast<float>(v)));
  for (std::int64_t f : F) bytes += big_endian(static_cast<std::uint32_t>(f));
  return bytes + "\x00\x00\x00\x14";  // a volume-geometry tag, ignored
}

// Standard Base64: three bytes form a 24-bit group written as four 6-bit digits, and a short last
// group is padded with '=', e.g. one leftover byte gives two digits and "==".
std::string base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); k += 3) {
    std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[k])) << 16;
    if (k + 1 < bytes.size()) group |= std::uint32_t(static_cast<unsigned char>(bytes[k + 1])) << 8;
    if (k + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[k + 2]);
    text += kDigits[group >> 18];
    text += kDigits[(group >> 12) & 63];
    text += k + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    text += k + 2 < bytes.size() ? kDigits[group & 63] : '=';
    // k steps by 3, so this fires at k = 54, 111, ..., after every 19 groups, i.e. every 76
    // characters.
    if (k % 57 == 54) text += "\n";  // line breaks inside the Data are allowed
  }
  return text;
}

// compressBound gives the worst-case length; compress rewrites size to the real length, and the
// string is cut to it. This zlib stream is what the GZipBase64Binary fixtures carry.
std::string zlib_compressed(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
           bytes.size());
  out.resize(size);
  return out;
}

// One GIfTI DataArray of n x 3 values.
struct GiftiArray {
  // The Intent attribute, by which the reader must tell points from triangles, since the fixtures
  // also reorder the arrays.
  const char* intent;
  const char* type;    // "NIFTI_TYPE_FLOAT32", ...
  // "ASCII" writes decimal text; any other value takes the binary path, and only
  // "GZipBase64Binary" adds compression.
  const char* encoding;
  // Reverses each value's bytes after they are built, for FLOAT32, INT32 and FLOAT64 alike.
  bool bigEndian;
  // Stores all first columns, then all second, then all third, instead of three values per row.
  bool columnMajor;
};

// With n = 4 and column-major order, row 1 column 2 (values[5]) moves to ordered[1 + 2 * 4] =
// ordered[9].
std::string gifti_array(const GiftiArray& a, const std::vector<double>& values) {
  const std::size_t n = values.size() / 3;
  std::vector<double> ordered(values);
  if (a.columnMajor) {
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < 3; ++c) ordered[r + c * n] = values[3 * r + c];
    }
  }
  std::string data;
  // A newline follows every third value, so the last triangle ends as "1 2 3\n</Data>", the text
  // the malformed cases below replace.
  if (std::string(a.encoding) == "ASCII") {
    for (std::size_t k = 0; k < ordered.size(); ++k) data += number(ordered[k]) + (k % 3 == 2 ? "\n" : " ");
  } else {
    std::string raw;
    for (double v : ordered) {
      std::string bytes;
      // FLOAT64 copies the double's bytes as they lie in memory; the 32-bit types are built
      // explicitly little-endian below.
      if (std::string(a.type) == "NIFTI_TYPE_FLOAT64") {
        bytes.resize(8);
        std::memcpy(&bytes[0], &v, 8);
      } else {
        const std::uint32_t word = std::string(a.type) == "NIFTI_TYPE_FLOAT32"
                                       ? float_bits(static_cast<float>(v))
                                       : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        bytes = little_endian(word);
      }
      if (a.bigEndian) bytes.assign(bytes.rbegin(), bytes.rend());
      raw += bytes;
    }
    // Compression comes before Base64, so the Data text encodes the zlib stream, not the raw
    // values.
    data = base64(std::string(a.encoding) == "GZipBase64Binary" ? zlib_compressed(raw) : raw);
  }
  // Dim0 is the row count and Dim1 is always 3; the malformed cases edit these exact attribute
  // strings, such as Dim0="4" and Dim1="3".
  return std::string("<DataArray Intent=\"") + a.intent + "\" DataType=\"" + a.type +
         "\" ArrayIndexingOrder=\"" + (a.columnMajor ? "ColumnMajorOrder" : "RowMajorOrder") +
         "\" Dimensionality=\"2\" Dim0=\"" + std::to_string(n) + "\" Dim1=\"3\" Encoding=\"" +
         a.encoding + "\" Endian=\"" + (a.bigEndian ? "BigEndian" : "LittleEndian") +
         "\" ExternalFileName=\"\" ExternalFileOffset=\"\">\n"
         "<MetaData><MD><Name><![CDATA[AnatomicalStructurePrimary]]></Name>"
         "<Value><![CDATA[Head]]></Value></MD></MetaData>\n"
         "<CoordinateSystemTransformMatrix><DataSpace><![CDATA[NIFTI_XFORM_UNKNOWN]]></DataSpace>"
         "<TransformedSpace><![CDATA[NIFTI_XFORM_UNKNOWN]]></TransformedSpace>"
         "<MatrixData>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</MatrixData></CoordinateSystemTransformMatrix>\n"
         "<Data>" + data + "</Data>\n</DataArray>\n";
}

// count goes into NumberOfDataArrays; two fits points plus triangles, and callers wrapping another
// number of arrays pass it.
std::string gifti(const std::string& arrays, int count = 2) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE GIFTI SYSTEM \"http://www.nitrc.org/frs/download.php/115/gifti.dtd\">\n"
         "<GIFTI Version=\"1.0\" NumberOfDataArrays=\"" + std::to_string(count) + "\">\n"
         "<MetaData/>\n<LabelTable/>\n" + arrays + "</GIFTI>\n";
}

// Indices go through gifti_array's double path; values this small convert both ways exactly.
std::vector<double> as_doubles(const std::vector<std::int64_t>& faces) {
  return std::vector<double>(faces.begin(), faces.end());
}

// Points first, then triangles, both built from the shared tetrahedron.
std::string gifti_surface(const GiftiArray& points, const GiftiArray& triangles) {
  return gifti(gifti_array(points, kVertices) + gifti_array(triangles, as_doubles(kFaces)));
}

// The comment line, the unused edge count 6 and the colour after each face's corners test that the
// reader skips what it does not need.
std::string off_text() {
  std::string text = "OFF\n# a tetrahedron\n4 4 6\n";
  for (std::size_t k = 0; k < kVertices.size(); k += 3) {
    text += number(kVertices[k]) + " " + number(kVertices[k + 1]) + " " + number(kVertices[k + 2]) + "\n";
  }
  for (std::size_t k = 0; k < kFaces.size(); k += 3) {
    text += "3 " + std::to_string(kFaces[k]) + " " + std::to_string(kFaces[k + 1]) + " " +
            std::to_string(kFaces[k + 2]) + " 255 0 0\n";  // a colour after the corners
  }
  return text;
}

// Each vertex line carries three extra values after its position, indices are 1-based (face 0 2 1
// is written "1 3 2") and end in CRLF.
std::string tri_text() {
  std::string text = "4\n";
  for (std::size_t k = 0; k < kVertices.size(); k += 3) {
    text += number(kVertices[k]) + " " + number(kVertices[k + 1]) + " " + number(kVertices[k + 2]) +
            " 0 0 1\n";  // with a normal
  }
  text += "4\n";
  for (std::size_t k = 0; k < kFaces.size(); k += 3) {
    text += std::to_string(kFaces[k] + 1) + " " + std::to_string(kFaces[k + 1] + 1) + " " +
            std::to_string(kFaces[k + 2] + 1) + "\r\n";
  }
  return text;
}

// Each facet repeats its corners' coordinates with no shared vertex list, so the four vertices
// come back only by merging equal positions.
std::string ascii_stl() {
  std::string text = "solid tetrahedron\n";
  for (std::size_t k = 0; k < kFaces.size(); k += 3) {
    text += "  facet normal 0 0 0\n    outer loop\n";
    for (int c = 0; c < 3; ++c) {
      const double* p = &kVertices[3 * kFaces[k + c]];
      text += "      vertex " + number(p[0]) + " " + number(p[1]) + " " + number(p[2]) + "\n";
    }
    text += "    endloop\n  endfacet\n";
  }
  return text + "endsolid tetrahedron\n";
}

// 80-byte header padded with spaces, a little-endian triangle count, then 50 bytes per triangle:
// 84 + 50 x 4 = 284 bytes, the size truncated.stl below counts on.
std::string binary_stl() {
  std::string bytes = "solid: binary files may begin so too";
  bytes.resize(80, ' ');
  bytes += little_endian(kFaces.size() / 3);
  for (std::size_t k = 0; k < kFaces.size(); k += 3) {
    // Twelve zero bytes stand for the facet normal.
    bytes += std::string(12, '\0');
    for (int c = 0; c < 3; ++c) {
      for (int j = 0; j < 3; ++j) {
        bytes += little_endian(float_bits(static_cast<float>(kVertices[3 * kFaces[k + c] + j])));
      }
    }
    // The two-byte attribute field that closes each 50-byte record.
    bytes += std::string(2, '\0');
  }
  return bytes;
}

// Each triangle read has the written triangle's corners, to the bit, and
// the surface has the written number of vertices (an STL's shared corners
// merged again: the tetrahedron stays closed).
void expect_tetrahedron(const SurfaceArrays& mesh, const std::string& name) {
  // Sizes are in doubles and indices: 12 coordinates for 4 vertices, 12 indices for 4 triangles.
  ASSERT_EQ(mesh.vertices.size(), kVertices.size()) << name;
  ASSERT_EQ(mesh.faces.size(), kFaces.size()) << name;
  for (std::size_t k = 0; k < kFaces.size(); ++k) {
    for (int c = 0; c < 3; ++c) {
      // Corners are compared through each mesh's own face list, so a reader may number vertices in
      // another order as long as face k keeps its corners in the written order.
      EXPECT_EQ(mesh.vertices[3 * mesh.faces[k] + c], kVertices[3 * kFaces[k] + c])
          << name << ": corner " << k;
    }
  }
}

// Nine fixtures, each read twice: once under its format's extension and once under a name that
// hides it.
TEST(ReadSurfaceFile, ReadsEveryFormatToTheBitByExtensionAndByContent) {
  TempFolder folder;
  const GiftiArray asciiPoints = {"NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", "ASCII", false, false};
  const GiftiArray asciiTriangles = {"NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", "ASCII", false, false};
  const struct {
    const char* name;  // with the format's extension
    std::string bytes;
  } kCases[] = {
      {"lh.surf", freesurfer(kVertices, kFaces)},
      {"ascii.gii", gifti_surface(asciiPoints, asciiTriangles)},
      {"base64.gii",
       gifti_surface({"NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", "Base64Binary", false, false},
                     {"NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", "Base64Binary", false, false})},
      {"gzip-big-endian-columns.gii",
       gifti_surface({"NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT64", "GZipBase64Binary", true, true},
                     {"NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", "GZipBase64Binary", true, false})},
      {"normals-first.gii",
       gifti(gifti_array({"NIFTI_INTENT_VECTOR", "NIFTI_TYPE_FLOAT32", "ASCII", false, false}, kVertices) +
                 gifti_array(asciiTriangles, as_doubles(kFaces)) + gifti_array(asciiPoints, kVertices),
             3)},
      {"mesh.off", off_text()},
      {"ascii.stl", ascii_stl()},
      {"binary.stl", binary_stl()},
      {"mesh.tri", tri_text()},
  };
  for (const auto& fixture : kCases) {
    expect_tetrahedron(read_surface_file(folder.file(fixture.name, fixture.bytes)), fixture.name);
    // Without the extension: told by the content.
    expect_tetrahedron(read_surface_file(folder.file(std::string(fixture.name) + ".data", fixture.bytes)),
                       std::string(fixture.name) + " by content");
  }
}

// The counts share the keyword's line; the one pentagon becomes a fan from its first corner, 5 - 2
// = 3 triangles.
TEST(ReadSurfaceFile, SplitsOffPolygonsIntoFans) {
  TempFolder folder;
  const SurfaceArrays mesh = read_surface_file(
      folder.file("square.off", "OFF 5 1 0\n0 0 0\n1 0 0\n1 1 0\n0.5 1.5 0\n0 1 0\n5 0 1 2 3 4\n"));
  EXPECT_EQ(mesh.faces, (std::vector<std::int64_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
}

TEST(MergeCoincidentVertices, MergesExactlyEqualPositionsOnly) {
  // -0 and 0 are one position; 1 and the next double after it are two.
  const double nextToOne = std::nextafter(1.0, 2.0);
  // Six corners, three per triangle: -0 equals 0 and merges with vertex 0, (0, 1, 0) with vertex
  // 2, and nextToOne stays apart as vertex 3, giving 4 vertices (12 doubles).
  const SurfaceArrays mesh = merge_coincident_vertices(
      {0, 0, 0, 1, 0, 0, 0, 1, 0,  -0.0, 0, 0, 0, 1, 0, nextToOne, 0, 0});
  EXPECT_EQ(mesh.vertices.size(), 12u);
  EXPECT_EQ(mesh.faces, (std::vector<std::int64_t>{0, 1, 2, 0, 2, 3}));
}

TEST(ReadSurfaceFile, RefusesMalformedFilesNamingWhereAndWhat) {
  TempFolder folder;
  std::string truncated = freesurfer(kVertices, kFaces);
  // Dropping the last 10 bytes leaves the triangle list short of the 96 bytes (48 for vertices, 48
  // for triangles) the counts at byte 32 ask for.
  truncated.resize(truncated.size() - 10);
  std::string nanVertex = freesurfer(kVertices, kFaces);
  // Header 3 + 29 bytes, counts 8, vertex 0's x 4: the quiet-NaN word lands at byte 44, the offset
  // the expected message names.
  nanVertex.replace(3 + 29 + 8 + 4, 4, big_endian(0x7FC00000));  // vertex 0's y
  const std::string header = "\xFF\xFF\xFE" "created by eegscan on today\n\n";
  const GiftiArray asciiPoints = {"NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", "ASCII", false, false};
  const GiftiArray asciiTriangles = {"NIFTI_INTENT_TRIANGLE", "NIFTI_TYPE_INT32", "ASCII", false, false};
  const std::string asciiGifti = gifti_surface(asciiPoints, asciiTriangles);
  // If the pattern is missing, the EXPECT reports it and the text comes back unchanged, so a
  // fixture that silently stayed valid shows up as a failure.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // Only the points are compressed, so the Dim0 edits below hit the first array: Dim0="5" wants 5
  // x 3 x 4 = 60 bytes where the stream holds 48.
  const std::string gzipGifti = gifti_surface(
      {"NIFTI_INTENT_POINTSET", "NIFTI_TYPE_FLOAT32", "GZipBase64Binary", false, false}, asciiTriangles);
  std::string binaryStl = binary_stl();
  // Each case writes its bytes under its name; the message must begin with that file's path and
  // contain the why text.
  const struct {
    const char* name;
    std::string bytes;
    const char* why;  // a part of the message
  } kCases[] = {
      // FreeSurfer
      {"truncated.surf", truncated, "byte 32: the header counts 4 vertices and 4 triangles, which take 96 bytes, but only"},
      {"huge-count.surf", header + big_endian(0x7FFFFFFF) + big_endian(0x7FFFFFFF), "truncated"},
      {"negative.surf", header + big_endian(0xFFFFFFFF) + big_endian(1), "negative count"},
      {"nan.surf", nanVertex, "byte 44: vertex 0 (0-based) has a coordinate that is not finite"},
      {"out-of-range.surf", freesurfer(kVertices, {0, 1, 4}), "names vertex 4, outside [0, 3]"},
      {"no-triangles.surf", freesurfer(kVertices, {}), "no triangles"},
      {"quad.surf", "\xFF\xFF\xFF\x00\x00\x04", "quadrangle"},
      {"header.surf", "\xFF\xFF\xFE" "created by", "byte 3: the header's text lines have no end"},
      {"not.surf", "OFF\n", "no magic bytes FF FF FE"},
      // GIfTI
      {"huge-dim.gii", replaced(asciiGifti, "Dim0=\"4\"", "Dim0=\"2000000000\""), "cannot fit in its"},
      {"more-values.gii", replaced(asciiGifti, "2 3\n</Data>", "2 3 3\n</Data>"), "more values than Dim0 x 3 = 12"},
      {"fewer-values.gii", replaced(asciiGifti, "2 3\n</Data>", "2          \n</Data>"), "holds 11 values, not Dim0 x 3 = 12"},
      {"nan.gii", replaced(asciiGifti, "40 ", "nan "), "line 10: DataArray 0 (NIFTI_INTENT_POINTSET): the value 'nan' is not a finite number"},
      {"huge-value.gii", replaced(asciiGifti, "40 ", "1e400 "), "'1e400' is not a finite number"},
      {"index.gii", replaced(asciiGifti, "1 2 3\n</Data>", "1 2 4\n</Data>"), "names vertex 4, not a vertex number in [0, 4)"},
      {"fraction.gii", replaced(asciiGifti, "1 2 3\n</Data>", "1 2 2.5\n</Data>"), "not a whole number"},
      {"external.gii", replaced(asciiGifti, "Encoding=\"ASCII\"", "Encoding=\"ExternalFileBinary\""), "another file"},
      {"malformed.gii", replaced(asciiGifti, "</DataArray>", "</Data>"), "not well-formed GIfTI XML"},
      {"truncated.gii", asciiGifti.substr(0, asciiGifti.size() / 2), "not well-formed GIfTI XML"},
      {"entity.gii", "<?xml version=\"1.0\"?>\n<!DOCTYPE GIFTI [\n<!ENTITY a \"aaaaaaaaaa\">\n]>\n<GIFTI>&a;</GIFTI>\n", "line 3: an entity declaration"},
      {"root.gii", "<?xml version=\"1.0\"?>\n<svg/>\n", "line 2: the root element is <svg>, not <GIFTI>"},
      {"shape.gii", gifti(gifti_array(asciiPoints, kVertices), 1), "no DataArray of Intent NIFTI_INTENT_TRIANGLE"},
      {"two.gii", gifti(gifti_array(asciiPoints, kVertices) + gifti_array(asciiPoints, kVertices), 2), "a second NIFTI_INTENT_POINTSET"},
      {"columns.gii", replaced(asciiGifti, "Dim1=\"3\"", "Dim1=\"4\""), "Dim1 is 4"},
      {"type.gii", replaced(asciiGifti, "NIFTI_TYPE_FLOAT32", "NIFTI_TYPE_COMPLEX64"), "DataType 'NIFTI_TYPE_COMPLEX64'"},
      {"base64.gii", replaced(gzipGifti, "<Data>", "<Data>*"), "not a Base64 character"},
      {"corrupt.gii", replaced(gzipGifti, "<Data>", "<Data>AAAA"), "compressed Data is corrupt"},
      {"short-stream.gii", replaced(gzipGifti, "Dim0=\"4\"", "Dim0=\"5\""), "gives 48 bytes, not the 60"},
      {"long-stream.gii", replaced(gzipGifti, "Dim0=\"4\"", "Dim0=\"3\""), "more than Dim0 x 3 values"},
      // OFF
      {"counts.off", "OFF\n1000 1000 0\n0 0 0\n", "line 2: the counts (1000 vertices, 1000 faces) are more than"},
      {"index.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "line 6: the vertex number '3' is outside [0, 2]"},
      {"inf.off", "OFF\n3 1 0\n0 0 0\n1 -1e400 0\n0 1 0\n3 0 1 2\n", "line 4: the coordinate '-1e400' is not a finite number"},
      {"ends.off", "OFF\n3 2 0\n0.0 0.0 0.0\n1.0 0.0 0.0\n0.0 1.0 0.0\n3 0 1 2\n", "ends after 1 of its 2 faces"},
      {"polygon.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n", "corner count '2' is outside [3, "},
      {"short.off", "OFF\n3 1 0\n0 0 0\n1 0\n0 1 0 0\n3 0 1 2\n", "line 4: a vertex line holds fewer than three coordinates"},
      // STL
      {"truncated.stl", binaryStl.substr(0, binaryStl.size() - 1), "byte 80: the header counts 4 triangles, which take 84 + 50 x 4 = 284 bytes, but the file has 283"},
      {"header.stl", std::string(40, '\0'), "ends inside the 84-byte header"},
      {"four.stl", replaced(ascii_stl(), "    endloop", "      vertex 0 0 0\n    endloop"), "line 7: a facet of more than 3 corners"},
      {"two.stl", replaced(ascii_stl(), "      vertex 40", "    endloop"), "a facet of 2 corners"},
      {"endsolid.stl", replaced(ascii_stl(), "endsolid tetrahedron\n", ""), "ends inside a solid"},
      {"keyword.stl", replaced(ascii_stl(), "outer loop", "outer space"), "line 3: expected 'outer loop'"},
      // .tri
      {"counts.tri", "4 4\n", "line 1: the line of the vertex count holds 2 values"},
      {"huge.tri", "2000000000\n0 0 0\n", "line 1: the vertex count 2000000000 is more than"},
      {"index.tri", "3\n0 0 0\n1 0 0\n0 1 0\n1\n0 1 2\n", "line 6: the vertex number '0' is outside [1, 3]"},
      {"columns.tri", "3\n0 0 0\n1 0 0 0\n0 1 0\n1\n1 2 3\n", "line 3: a vertex line holds 4 values"},
      {"after.tri", "3\n0 0 0\n1 0 0\n0 1 0\n1\n1 2 3\n7\n", "line 7: text after the last triangle"},
      {"ends.tri", "3\n0 0 0\n1 0 0\n0 1 0\n2\n1      2      3\n", "ends after 1 of its 2 triangles"},
      // by content
      {"unknown.data", "hello\n", "cannot tell the format"},
      {"empty", "", "cannot tell the format"},
      {"compressed.gii", "\x1F\x8B\x08\x00", "gzip-compressed"},
  };
  for (const auto& bad : kCases) {
    const std::string path = folder.file(bad.name, bad.bytes);
    const std::string message = file_error([&] { read_surface_file(path); });
    // rfind with start 0 only matches at position 0, i.e. it checks that the message begins with
    // the path.
    EXPECT_EQ(message.rfind(path, 0), 0u) << bad.name << ": " << message;
    EXPECT_NE(message.find(bad.why), std::string::npos) << bad.name << ": " << message;
  }
}

TEST(ReadSurfaceFile, RefusesWhatIsNotASurfaceFileBeforeReading) {
  TempFolder folder;
  const std::string fifo = folder.path() + "/lh.surf";
  // Refusing it must come from the file type, before any open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang
  const std::string large = folder.path() + "/large.stl";
  {
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // One byte past the limit, made by ftruncate as a sparse file, so the size test takes no disk
    // space.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxSurfaceFileBytes) + 1), 0);  // sparse
    ::close(fd);
  }
  // A valid file, so that the path with a NUL after it would name a readable file if cut at the
  // NUL as a C string.
  const std::string real = folder.file("real.tri", tri_text());
  const struct {
    std::string path;
    const char* why;
  } kCases[] = {
      {fifo, "FIFO"},
      {"/dev/zero", "character device"},
      {folder.path(), "folder"},
      {large, "larger than any surface file (the limit is 256.0 MiB)"},
      {folder.path() + "/none.off", "no such file"},
      {real + std::string(1, '\0') + ".off", "NUL character"},
      {"", "empty file name"},
  };
  for (const auto& bad : kCases) {
    const std::string message = file_error([&] { read_surface_file(bad.path); });
    EXPECT_NE(message.find(bad.why), std::string::npos) << message;
  }
  // The real file itself reads, so the NUL case above failed on its name and not on its content.
  expect_tetrahedron(read_surface_file(real), "real.tri");
}

}  // namespace
