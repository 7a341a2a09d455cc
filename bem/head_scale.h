// The power of two by which the mesh checks and the BEM matrices multiply a
// head's coordinates before they work on them, so that a head gives the same
// diagnosis and the same matrices in any length unit.
//
// Solid angles, areas and volumes form products of up to four lengths; with
// the head's extent (the largest side of the box around its triangles'
// corners) inside [2^-100, 2^100] every such product stays a normal double,
// and the scale is 1: those heads are worked on exactly as given. Outside it
// the scale brings the extent into [1, 2). A power of two changes no digit
// of a coordinate, so the scaled head is the given one in another unit.
//
// Inputs:
//   surfaces   nSurfaces surfaces; vertex numbers in range, coordinates
//              finite
//   nSurfaces  number of surfaces
// Outputs:
//   returns    the scale, a power of two (1 for an empty head)
#pragma once

#include <vector>

#include "bem/head_surface.h"
#include "common/point3.h"

namespace eegscan {

double head_scale(const HeadSurface* surfaces, int nSurfaces);

// The head's extent: the largest side of the box around its triangles'
// corners (0 for an empty head).
double head_extent(const HeadSurface* surfaces, int nSurfaces);

// Copies of the surfaces' vertices multiplied by `scale`, and views on them
// that share the triangles of `surfaces`.
struct ScaledHead {
  std::vector<std::vector<Point3>> vertices;
  std::vector<HeadSurface> surfaces;
};
ScaledHead scaled_head(const HeadSurface* surfaces, int nSurfaces, double scale);

}  // namespace eegscan
