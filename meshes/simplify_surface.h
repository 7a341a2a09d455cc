// A closed surface decimated to a chosen number of triangles, its shape
// kept, its triangles made even for a BEM.
//
// Edges are collapsed, cheapest first, with CGAL's Surface_mesh_simplification
// (CGAL 5.5, Debian's libcgal-dev): the Lindstrom-Turk cost and placement
// (each new vertex placed to keep the volume and the boundary of the
// surface, at the least squared change of volume), behind a bound that
// refuses a collapse turning any triangle's normal by more than a right
// angle; the collapses stop at 3 * nTriangles / 2 edges, which on a closed
// surface is nTriangles triangles. Then edge flips that bring the
// valences nearer 6 (where no triangle folds) and five rounds of tangential
// relaxation (each vertex towards the area-weighted centre of its
// triangles' centroids, along the surface only) with the vertex projected
// back onto the nearest point of the given surface (a CGAL AABB tree) even
// out the triangles' areas and shapes; a move that would fold a triangle
// over is not made.
//
// The result is checked as bem_head checks a surface (check_head_surfaces):
// closed, outward, free of zero-area triangles and of self-intersection.
// The calling thread calls interruption_point() during the collapses and
// between rounds.
//
// Inputs:
//   surface     a closed surface oriented outward: every edge in exactly
//               two triangles that run it in opposite directions, a
//               positive enclosed volume; zero-area triangles and
//               self-intersections of the given surface are allowed (the
//               result must be free of them)
//   nTriangles  the number of triangles wanted: even (a closed surface has
//               an even number), at least 4, at most surface.nTriangles
//               (equal returns a copy)
// Outputs:
//   returns     the decimated surface, nTriangles triangles, new vertices
//               (for a sphere-like surface nTriangles / 2 + 2 of them),
//               counterclockwise seen from outside
// Errors (EegscanError):
//   badInput           nTriangles odd, below 4 or above the surface's count
//   notClosed, badOrientation, inwardSurface, degenerateSurface  the
//                      given surface
//   failed             the collapses stopped above nTriangles (no edge left
//                      whose collapse keeps the surface a surface)
//   degenerateTriangle, selfIntersecting  the decimated surface (message
//                      says where): ask for more triangles
//   interrupted
#pragma once

#include "bem/head_surface.h"
#include "common/error_kind.h"
#include "meshes/surface_mesh.h"

namespace eegscan {

SurfaceMesh simplify_surface(const HeadSurface& surface, int nTriangles);

// The CGAL version the decimation was built with ("5.5.1").
const char* simplify_surface_cgal_version();

}  // namespace eegscan
