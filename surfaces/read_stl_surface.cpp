/*
 * Turns the bytes of an STL file into a flat list of triangle corners, nine doubles per facet, and
 * hands that list to merge_coincident_vertices to build the indexed surface. read_stl_surface
 * chooses the decoder. A file whose size matches its header count goes to binary_corners. Text
 * that starts with "solid" and holds no NUL byte goes to ascii_corners. Any other file also goes
 * to binary_corners, which then refuses it because of its size. Both decoders refuse coordinates
 * that are not finite and a surface with no triangles; ascii_corners follows the keywords with a
 * small state machine over the lines that SurfaceText hands out.
 */
#include "surfaces/read_stl_surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/error_kind.h"
#include "surfaces/merge_coincident_vertices.h"
#include "surfaces/surface_text.h"

namespace eegscan {

namespace {

// Builds the word from its bytes by shifts, so the result is the same on hosts of either byte
// order; p must point to four readable bytes.
std::uint32_t little_endian_word(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// Binary errors name a byte offset, while ASCII errors go through SurfaceText::fail and name a
// line.
[[noreturn]] void fail_at(const std::string& path, std::size_t offset, const std::string& what) {
  throw EegscanError(ErrorKind::file, path + ", byte " + std::to_string(offset) + ": " + what);
}

std::vector<double> binary_corners(std::string_view bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 84) {
    fail_at(path, bytes.size(), "the file ends inside the 84-byte header of a binary STL");
  }
  // The count is widened to 64 bits so that 84 + 50 x count cannot wrap: even the largest count,
  // 4294967295, gives about 2.1e11 bytes.
  const std::uint64_t nFacets = little_endian_word(data + 80);
  // The exact size is required before anything is allocated, so a corrupt count never sets the
  // vector's size; for example, 2 facets need 84 + 100 = 184 bytes.
  if (84 + 50 * nFacets != bytes.size()) {
    fail_at(path, 80, "the header counts " + std::to_string(nFacets) + " triangles, which take 84 + 50 x " +
                          std::to_string(nFacets) + " = " + std::to_string(84 + 50 * nFacets) +
                          " bytes, but the file has " + std::to_string(bytes.size()) +
                          " (truncated, or not a binary STL)");
  }
  if (nFacets == 0) fail_at(path, 80, "the surface holds no triangles");
  // Facet k fills elements 9k .. 9k+8 with the x y z of its three corners, in the file's order.
  std::vector<double> corners(9 * nFacets);
  for (std::size_t k = 0; k < nFacets; ++k) {
    // For k = 1 the corners start at 84 + 50 + 12 = 146; the two attribute bytes at the end of
    // each record are never read.
    const std::size_t first = 84 + 50 * k + 12;  // after the normal
    for (std::size_t j = 0; j < 9; ++j) {
      const std::uint32_t word = little_endian_word(data + first + 4 * j);
      float value;
      // memcpy moves the assembled bits into the float, which is then widened to double when
      // stored.
      std::memcpy(&value, &word, sizeof value);
      if (!std::isfinite(value)) {
        fail_at(path, first + 4 * j, "triangle " + std::to_string(k) +
                                         " (0-based) has a coordinate that is not finite");
      }
      corners[9 * k + j] = value;
    }
  }
  return corners;
}

// Only the token's case is folded, and the keyword is compared as given, so callers must pass it
// in lower case; a token of another length never matches, so 'solids' is not 'solid'.
bool keyword_is(std::string_view token, const char* keyword) {
  if (token.size() != std::strlen(keyword)) return false;
  for (std::size_t k = 0; k < token.size(); ++k) {
    char c = token[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != keyword[k]) return false;
  }
  return true;
}

std::vector<double> ascii_corners(std::string_view text, const std::string& path) {
  // The '\0' turns off comment stripping, so every non-blank line is treated as a keyword line.
  SurfaceText reader(text, path, '\0');
  std::vector<std::string_view> tokens;
  std::vector<double> corners;
  // Where the reader is in the grammar of a solid.
  enum class Expect { solid, facetOrEnd, outerLoop, vertex, endLoop, endFacet } expect = Expect::solid;
  // Counts the corners read in the current loop; it is reset at 'outer loop', and reaching 3 moves
  // the state to endLoop.
  int cornersOfFacet = 0;
  // Names the first token of the current line as the one found; tokens is never empty here,
  // because next_line returns true only with tokens.
  const auto expected = [&](const char* what) {
    reader.fail("expected " + std::string(what) + ", found " + quoted_token(tokens[0]));
  };
  while (reader.next_line(&tokens)) {
    const std::string_view word = tokens[0];
    switch (expect) {
      case Expect::solid:
        if (!keyword_is(word, "solid")) expected("'solid'");
        expect = Expect::facetOrEnd;
        break;
      case Expect::facetOrEnd:
        // After 'endsolid' the state returns to solid, so a further 'solid' line opens another
        // solid whose facets join the same list.
        if (keyword_is(word, "endsolid")) {
          expect = Expect::solid;
        } else if (keyword_is(word, "facet")) {
          if (tokens.size() < 2 || !keyword_is(tokens[1], "normal")) reader.fail("expected 'facet normal'");
          expect = Expect::outerLoop;
        } else {
          expected("'facet' or 'endsolid'");
        }
        break;
      case Expect::outerLoop:
        if (!keyword_is(word, "outer") || tokens.size() < 2 || !keyword_is(tokens[1], "loop")) {
          expected("'outer loop'");
        }
        expect = Expect::vertex;
        cornersOfFacet = 0;
        break;
      case Expect::vertex:
        if (!keyword_is(word, "vertex")) {
          if (keyword_is(word, "endloop")) {
            // An early 'endloop' gets its own message giving the corner count, for example 'a
            // facet of 2 corners'.
            reader.fail("a facet of " + std::to_string(cornersOfFacet) + " corners; STL facets have 3");
          }
          expected("'vertex'");
        }
        // Only 'vertex x y z' is accepted: extra tokens are refused, not skipped.
        if (tokens.size() != 4) reader.fail("a vertex line holds other than three coordinates");
        for (int c = 1; c <= 3; ++c) corners.push_back(reader.finite_number(tokens[c], "the coordinate"));
        if (++cornersOfFacet == 3) expect = Expect::endLoop;
        break;
      case Expect::endLoop:
        if (keyword_is(word, "vertex")) reader.fail("a facet of more than 3 corners; STL facets have 3");
        if (!keyword_is(word, "endloop")) expected("'endloop'");
        expect = Expect::endFacet;
        break;
      case Expect::endFacet:
        if (!keyword_is(word, "endfacet")) expected("'endfacet'");
        expect = Expect::facetOrEnd;
        break;
    }
  }
  // Only the solid state is a legal end, so every solid opened must be closed; an empty text
  // passes this check and then fails on the empty list below.
  if (expect != Expect::solid) reader.fail("the file ends inside a solid (no 'endsolid'; a truncated file)");
  if (corners.empty()) reader.fail("the surface holds no triangles");
  return corners;
}

}  // namespace

bool is_binary_stl(std::string_view bytes) {
  // Size alone decides, not the header text; a file of fewer than 84 bytes is never binary.
  if (bytes.size() < 84) return false;
  const std::uint64_t nFacets = little_endian_word(reinterpret_cast<const unsigned char*>(bytes.data()) + 80);
  return 84 + 50 * nFacets == bytes.size();
}

SurfaceArrays read_stl_surface(std::string_view bytes, const std::string& path) {
  std::size_t start = 0;
  // Leading white space is skipped only for the 'solid' test; ascii_corners still gets the whole
  // text, so its line numbers count from the file's first line.
  while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' ||
                                  bytes[start] == '\r' || bytes[start] == '\n')) {
    ++start;
  }
  // Binary files may begin with "solid" too, but they hold NUL bytes (the
  // counts, the attribute bytes) where text never does.
  const bool ascii = !is_binary_stl(bytes) && bytes.size() - start >= 5 &&
                     keyword_is(bytes.substr(start, 5), "solid") &&
                     bytes.find('\0') == std::string_view::npos;
  return merge_coincident_vertices(ascii ? ascii_corners(bytes, path) : binary_corners(bytes, path));
}

}  // namespace eegscan
