/*
 * Parses a .tri text in one pass with SurfaceText, in this order: a vertex count line, that many
 * vertex lines, a triangle count line, that many triangle lines, and nothing after. count_line
 * checks each count against the bytes still unread before any loop runs. The vertex count then
 * bounds every vertex number read for the faces.
 */
#include "surfaces/read_tri_surface.h"

#include <cstdint>
#include <vector>

#include "surfaces/surface_text.h"

namespace eegscan {

namespace {

std::int64_t count_line(SurfaceText& reader, const char* what) {
  std::vector<std::string_view> tokens;
  if (!reader.next_line(&tokens)) reader.fail(std::string("the file ends before the ") + what);
  if (tokens.size() != 1) {
    reader.fail(std::string("the line of the ") + what + " holds " + std::to_string(tokens.size()) +
                " values, not the count alone");
  }
  // Counts are capped at INT32_MAX, so 6 * count cannot overflow the int64 product below.
  const std::int64_t count = reader.whole_number(tokens[0], 0, INT32_MAX, std::string("the ") + what);
  // A vertex or triangle line takes at least 6 bytes ("0 0 0\n").
  if (6 * count > static_cast<std::int64_t>(reader.bytes_left()) + 1) {
    reader.fail(std::string("the ") + what + " " + std::to_string(count) + " is more than the " +
                std::to_string(reader.bytes_left()) + " bytes after it can hold");
  }
  return count;
}

}  // namespace

SurfaceArrays read_tri_surface(std::string_view text, const std::string& path) {
  SurfaceText reader(text, path, '\0');
  std::vector<std::string_view> tokens;
  SurfaceArrays mesh;
  const std::int64_t nVertices = count_line(reader, "vertex count");
  for (std::int64_t k = 0; k < nVertices; ++k) {
    if (!reader.next_line(&tokens)) {
      reader.fail("the file ends after " + std::to_string(k) + " of its " +
                  std::to_string(nVertices) + " vertices");
    }
    if (tokens.size() != 3 && tokens.size() != 6) {
      reader.fail("a vertex line holds " + std::to_string(tokens.size()) +
                  " values, not \"x y z\" or \"x y z nx ny nz\"");
    }
    // Only the first three tokens are parsed; the normals on a six-value line are never converted.
    for (int c = 0; c < 3; ++c) mesh.vertices.push_back(reader.finite_number(tokens[c], "the coordinate"));
  }
  const std::int64_t nFaces = count_line(reader, "triangle count");
  if (nFaces == 0) reader.fail("the surface holds no triangles");
  for (std::int64_t k = 0; k < nFaces; ++k) {
    if (!reader.next_line(&tokens)) {
      reader.fail("the file ends after " + std::to_string(k) + " of its " +
                  std::to_string(nFaces) + " triangles");
    }
    if (tokens.size() != 3) {
      reader.fail("a triangle line holds " + std::to_string(tokens.size()) + " values, not \"i j k\"");
    }
    for (int c = 0; c < 3; ++c) {
      // The file's numbers are 1-based, so 1 becomes 0 and nVertices becomes nVertices - 1; with
      // zero vertices the range [1, 0] refuses every number.
      mesh.faces.push_back(reader.whole_number(tokens[c], 1, nVertices, "the vertex number") - 1);
    }
  }
  // A non-blank line after the last triangle is refused rather than ignored.
  if (reader.next_line(&tokens)) reader.fail("text after the last triangle");
  return mesh;
}

}  // namespace eegscan
