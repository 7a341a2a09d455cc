/*
 * Reads a FreeSurfer triangle surface by checking the magic bytes, skipping two newline-ended text
 * lines, reading the two big-endian counts and checking that the bytes after them can hold every
 * coordinate and vertex number before any vector is sized. Each coordinate is its 32-bit pattern
 * reinterpreted as a float and widened to double. Each vertex number is range-checked as it is
 * stored. Every refusal goes through fail_at, which puts the byte offset of the offending item
 * into the message.
 */
#include "surfaces/read_freesurfer_surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/error_kind.h"

namespace eegscan {

namespace {

[[noreturn]] void fail_at(const std::string& path, std::size_t offset, const std::string& what) {
  throw EegscanError(ErrorKind::file, path + ", byte " + std::to_string(offset) + ": " + what);
}

// Assembles the four bytes most significant first, so 00 00 01 02 gives 258 whatever the host's
// byte order.
std::uint32_t big_endian_word(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

}  // namespace

SurfaceArrays read_freesurfer_surface(std::string_view bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // The quadrangle magics are tested first so that such a file gets its own message rather than
  // the general one below.
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xFF && (data[2] == 0xFF || data[2] == 0xFD)) {
    fail_at(path, 0, "a FreeSurfer quadrangle surface; only triangle surfaces (magic bytes "
                     "FF FF FE) are read");
  }
  if (size < 3 || data[0] != 0xFF || data[1] != 0xFF || data[2] != 0xFE) {
    fail_at(path, 0, "not a FreeSurfer triangle surface (no magic bytes FF FF FE)");
  }
  // The "created by" line and the empty line after it.
  std::size_t position = 3;
  for (int end = 0; end < 2; ++end) {
    // Each pass searches from the current position to the end of the file, and position then
    // points one past the newline, so after two passes it is at the vertex count.
    const void* newline = std::memchr(data + position, '\n', size - position);
    if (newline == nullptr) {
      fail_at(path, position, "the header's text lines have no end (a truncated file)");
    }
    position = static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - data) + 1;
  }
  if (size - position < 8) fail_at(path, position, "the file ends before the vertex and triangle counts");
  // The words are taken as signed, so a count of 0x80000000 or more shows up negative and is
  // refused below.
  const auto nVertices = static_cast<std::int32_t>(big_endian_word(data + position));
  const auto nFaces = static_cast<std::int32_t>(big_endian_word(data + position + 4));
  if (nVertices < 0 || nFaces < 0) {
    fail_at(path, position, "a negative count (" + std::to_string(nVertices) + " vertices, " +
                                std::to_string(nFaces) + " triangles)");
  }
  position += 8;
  // In 64 bits two counts of at most INT32_MAX times 12 cannot overflow, so a huge header count
  // fails here and never reaches resize; each vertex and each triangle takes three 4-byte words.
  const std::uint64_t needed = 12 * std::uint64_t(nVertices) + 12 * std::uint64_t(nFaces);
  if (needed > size - position) {
    fail_at(path, position - 8,
            "the header counts " + std::to_string(nVertices) + " vertices and " +
                std::to_string(nFaces) + " triangles, which take " + std::to_string(needed) +
                " bytes, but only " + std::to_string(size - position) +
                " follow (a truncated file)");
  }
  if (nFaces == 0) fail_at(path, position - 4, "the surface holds no triangles");

  SurfaceArrays mesh;
  mesh.vertices.resize(3 * std::size_t(nVertices));
  // position advances 4 bytes with k, so a message names the offset of the bad word itself.
  for (std::size_t k = 0; k < mesh.vertices.size(); ++k, position += 4) {
    const std::uint32_t word = big_endian_word(data + position);
    float value;
    std::memcpy(&value, &word, sizeof value);
    if (!std::isfinite(value)) {
      fail_at(path, position, "vertex " + std::to_string(k / 3) + " (0-based) has a coordinate "
                              "that is not finite");
    }
    mesh.vertices[k] = value;
  }
  mesh.faces.resize(3 * std::size_t(nFaces));
  for (std::size_t k = 0; k < mesh.faces.size(); ++k, position += 4) {
    // Again taken as signed, so a word of 0x80000000 or more is reported as a negative vertex
    // number.
    const auto vertex = static_cast<std::int32_t>(big_endian_word(data + position));
    if (vertex < 0 || vertex >= nVertices) {
      fail_at(path, position, "triangle " + std::to_string(k / 3) + " (0-based) names vertex " +
                                  std::to_string(vertex) + ", outside [0, " +
                                  std::to_string(nVertices - 1) + "]");
    }
    mesh.faces[k] = vertex;
  }
  return mesh;
}

}  // namespace eegscan
