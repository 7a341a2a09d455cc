// A closed surface moved along its vertex normals by a distance: outward
// for a positive distance, inward for a negative one, e.g. an outer skull
// made from the scalp (inward) or from the inner skull (outward).
//
// Each vertex moves by `distance` along its area-weighted unit normal
// (vertex_normals.h); the triangles stay as they are. Where that plain
// offset is not a valid surface (it passes through itself, folds a
// triangle over, or leaves the given surface's side, as an inward offset
// deeper than a convex bump's radius of curvature does), the offset is made
// again in small steps, each at most a quarter of the mean edge: move along
// the current normals, relax every vertex tangentially towards the centre
// of its neighbours, and smooth the vertices of folded triangles and their
// neighbours (umbrella Laplacian) until no triangle is folded. There the
// displacement is limited: the result is smoother than the exact offset.
//
// The result is then checked as bem_matrices checks a head
// (check_head_surfaces): free of zero-area triangles, closed, oriented
// outward, free of self-intersection, and strictly on the moved side of the
// given surface (inside it for a negative distance, outside for a
// positive one).
//
// The calling thread calls interruption_point() between steps.
//
// Inputs:
//   surface   a closed surface, oriented outward, free of zero-area
//             triangles and self-intersection (it is checked first, with
//             the errors of check_head_surfaces)
//   distance  how far to move it, in its length unit; finite; 0 returns a
//             copy
// Outputs:
//   returns   the moved surface: new vertices, the same triangles
// Errors (EegscanError):
//   badInput           a distance that is not finite
//   the kinds of check_head_surfaces, for the given surface as it stands
//   selfIntersecting   no offset free of self-intersection was found: the
//                      message names two triangles that pass through each
//                      other and where
//   degenerateTriangle, inwardSurface, degenerateSurface, notNested  the
//                      offset surface still fails that check (the message
//                      says where); e.g. an inward distance larger than
//                      half the surface's thickness
//   interrupted
#pragma once

#include "bem/head_surface.h"
#include "common/error_kind.h"
#include "meshes/surface_mesh.h"

namespace eegscan {

SurfaceMesh offset_surface(const HeadSurface& surface, double distance);

}  // namespace eegscan
