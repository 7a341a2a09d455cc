#include "surfaces/merge_coincident_vertices.h"

#include <cstring>

namespace eegscan {

namespace {

// A hash of a position's coordinates; -0 + 0 is +0, so equal coordinates
// hash alike.
std::uint64_t position_hash(const double* p) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull;
  for (int c = 0; c < 3; ++c) {
    const double normalised = p[c] + 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &normalised, sizeof bits);
    hash = (hash ^ bits) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  return hash;
}

}  // namespace

SurfaceArrays merge_coincident_vertices(const std::vector<double>& corners) {
  const std::size_t nCorners = corners.size() / 3;
  // Open addressing over a power-of-two table at most half full: one probe
  // sequence per corner in a flat array, which keeps a surface of a million
  // corners in linear time without a node per vertex.
  std::size_t capacity = 16;
  while (capacity < 2 * nCorners) capacity *= 2;
  const std::size_t mask = capacity - 1;
  std::vector<std::int64_t> slots(capacity, -1);  // vertex numbers
  SurfaceArrays mesh;
  mesh.faces.resize(nCorners);
  for (std::size_t k = 0; k < nCorners; ++k) {
    const double* p = &corners[3 * k];
    std::size_t slot = position_hash(p) & mask;
    for (;;) {
      const std::int64_t vertex = slots[slot];
      if (vertex < 0) {
        slots[slot] = static_cast<std::int64_t>(mesh.vertices.size() / 3);
        mesh.vertices.insert(mesh.vertices.end(), p, p + 3);
        mesh.faces[k] = slots[slot];
        break;
      }
      const double* q = &mesh.vertices[3 * vertex];
      if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
        mesh.faces[k] = vertex;
        break;
      }
      slot = (slot + 1) & mask;
    }
  }
  return mesh;
}

}  // namespace eegscan
