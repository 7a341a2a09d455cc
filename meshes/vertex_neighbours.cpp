/*
 * Builds each vertex's adjacency list by pushing the other two corners of every triangle that uses
 * the vertex, then sorting each list and removing repeats. A vertex that no triangle uses keeps an
 * empty list.
 */
#include "meshes/vertex_neighbours.h"

#include <algorithm>

namespace eegscan {

std::vector<std::vector<int>> vertex_neighbours(int nVertices, const int* triangles,
                                                int nTriangles) {
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(nVertices));
  for (int t = 0; t < nTriangles; ++t) {
    const int* corner = triangles + 3 * t;
    for (int k = 0; k < 3; ++k) {
      neighbours[corner[k]].push_back(corner[(k + 1) % 3]);
      neighbours[corner[k]].push_back(corner[(k + 2) % 3]);
    }
  }
  for (std::vector<int>& list : neighbours) {
    std::sort(list.begin(), list.end());
    // An edge shared by two triangles is pushed once from each of them, so after sorting its
    // copies sit side by side and unique removes them.
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return neighbours;
}

}  // namespace eegscan
