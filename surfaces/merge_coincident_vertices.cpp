#include "surfaces/merge_coincident_vertices.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace {

using Position = std::array<double, 3>;

struct PositionHash {
  std::size_t operator()(const Position& p) const {
    std::size_t hash = 0;
    for (double value : p) {
      // -0 + 0 is +0: equal coordinates hash alike.
      const double normalised = value + 0.0;
      std::uint64_t bits;
      std::memcpy(&bits, &normalised, sizeof bits);
      hash = (hash ^ bits) * 0x100000001B3ull + (hash >> 29);
    }
    return hash;
  }
};

}  // namespace

SurfaceMesh merge_coincident_vertices(const std::vector<double>& corners) {
  const std::size_t nCorners = corners.size() / 3;
  std::unordered_map<Position, std::int64_t, PositionHash> vertexOf;
  vertexOf.reserve(nCorners);
  SurfaceMesh mesh;
  mesh.faces.resize(nCorners);
  for (std::size_t k = 0; k < nCorners; ++k) {
    const Position p = {corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]};
    const auto [entry, added] =
        vertexOf.emplace(p, static_cast<std::int64_t>(mesh.vertices.size() / 3));
    if (added) mesh.vertices.insert(mesh.vertices.end(), p.begin(), p.end());
    mesh.faces[k] = entry->second;
  }
  return mesh;
}
