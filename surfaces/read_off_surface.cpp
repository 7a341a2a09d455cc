/*
 * Reads an OFF surface line by line through SurfaceText: a header word, the two counts, nV vertex
 * lines and nF face lines. The counts are compared with the bytes left before any vertex is read.
 * Each polygon of n corners is split into n - 2 triangles that share its first corner.
 */
#include "surfaces/read_off_surface.h"

#include <cstdint>
#include <vector>

#include "surfaces/surface_text.h"

namespace eegscan {

SurfaceArrays read_off_surface(std::string_view text, const std::string& path) {
  SurfaceText reader(text, path, '#');
  std::vector<std::string_view> tokens;
  if (!reader.next_line(&tokens)) reader.fail("an empty file, not an OFF surface");
  const std::string_view word = tokens[0];
  if (word != "OFF" && word != "COFF" && word != "NOFF" && word != "CNOFF") {
    reader.fail("the header " + quoted_token(word) + " is not OFF");
  }
  // The header word is dropped; counts on the same line stay in tokens, otherwise the next line is
  // read for them.
  tokens.erase(tokens.begin());
  if (tokens.empty() && !reader.next_line(&tokens)) reader.fail("the file ends before the counts");
  if (tokens.size() < 2) reader.fail("the counts line holds fewer than \"nVertices nFaces\"");
  // With both counts capped at INT32_MAX, 6 x (nV + nF) stays well inside int64.
  const std::int64_t kMaxCount = INT32_MAX;
  const std::int64_t nVertices = reader.whole_number(tokens[0], 0, kMaxCount, "the vertex count");
  const std::int64_t nFaces = reader.whole_number(tokens[1], 0, kMaxCount, "the face count");
  // A vertex line takes at least 6 bytes ("0 0 0\n"), and so does any face
  // line that is not refused for its own fault.
  if (6 * (nVertices + nFaces) > static_cast<std::int64_t>(reader.bytes_left()) + 1) {
    // The + 1 allows the last line to end without its newline.
    reader.fail("the counts (" + std::to_string(nVertices) + " vertices, " +
                std::to_string(nFaces) + " faces) are more than the " +
                std::to_string(reader.bytes_left()) + " bytes after them can hold");
  }
  if (nFaces == 0) reader.fail("the surface holds no faces");

  SurfaceArrays mesh;
  for (std::int64_t k = 0; k < nVertices; ++k) {
    if (!reader.next_line(&tokens)) {
      reader.fail("the file ends after " + std::to_string(k) + " of its " +
                  std::to_string(nVertices) + " vertices");
    }
    if (tokens.size() < 3) reader.fail("a vertex line holds fewer than three coordinates");
    // Tokens after the third are not read.
    for (int c = 0; c < 3; ++c) mesh.vertices.push_back(reader.finite_number(tokens[c], "the coordinate"));
  }
  std::vector<std::int64_t> corners;
  for (std::int64_t k = 0; k < nFaces; ++k) {
    if (!reader.next_line(&tokens)) {
      reader.fail("the file ends after " + std::to_string(k) + " of its " +
                  std::to_string(nFaces) + " faces");
    }
    // A face needs at least three corners; tokens after its n corners are not read.
    const std::int64_t n = reader.whole_number(tokens[0], 3, kMaxCount, "the face's corner count");
    if (static_cast<std::int64_t>(tokens.size()) - 1 < n) {
      reader.fail("the face lists fewer than its " + std::to_string(n) + " corners");
    }
    corners.clear();
    for (std::int64_t j = 1; j <= n; ++j) {
      corners.push_back(reader.whole_number(tokens[j], 0, nVertices - 1, "the vertex number"));
    }
    // Fan split: corners a b c d give the triangles (a, b, c) and (a, c, d), and a triangle gives
    // itself.
    for (std::int64_t j = 1; j + 1 < n; ++j) {
      mesh.faces.insert(mesh.faces.end(), {corners[0], corners[j], corners[j + 1]});
    }
  }
  return mesh;
}

}  // namespace eegscan
