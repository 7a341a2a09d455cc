// Checks that a set of triangulated surfaces can carry a BEM head model:
// every triangle has an area, every surface is closed and oriented outward,
// and each surface lies inside the one before it. Throws EegscanError for
// the first problem found, with its kind (common/error_kind.h), in this
// order of checks, surface by surface from the outermost:
//
//   degenerateTriangle  a triangle of zero area (a repeated corner,
//                       corners on one line to within 1e-12 of its longest
//                       edge squared, or a longest edge of at most 1e-12 of
//                       the head's extent)
//   notClosed           an edge that does not belong to exactly two
//                       triangles of its surface
//   badOrientation      two triangles that run their shared edge the same
//                       way, i.e. disagree in orientation
//   selfIntersecting    two triangles of a surface that pass through each
//                       other (find_self_intersection)
//   inwardSurface       a surface whose triangles all face inward: seen from
//                       a point inside, their solid angles sum to -4*pi
//                       rather than 4*pi (its enclosed volume is negative)
//   degenerateSurface   a closed surface that encloses no volume
//   notNested           a vertex of surface s + 1 not strictly inside surface
//                       s, or a vertex of surface s inside surface s + 1, or
//                       a triangle of one passing through a triangle of the
//                       other (the surfaces cross with every vertex on its
//                       side, e.g. an edge through a dent)
//
// The checks see the head in a unit where its size is moderate
// (head_scale.h), so a head gives the same diagnosis in metres, millimetres
// or any unit; messages quote the coordinates as given.
//
// The nesting test (a solid angle per vertex, each a pass over the other
// surface's triangles: most of the time the checks take) runs on every
// core; the calling thread calls interruption_point() between surfaces and
// between ranges of vertices, so a Ctrl-C ends the checks with
// EegscanError(interrupted) within a fraction of a second.
//
// Inputs:
//   surfaces   nSurfaces surfaces, outermost first; every vertex number must
//              lie in 0 .. nVertices - 1 (not checked here)
//   nSurfaces  number of surfaces
//   angles     the nesting test's solid angles: SolidAngles::asBemMatrices
//              (the default; surface_solid_angle, glibc's atan2, as
//              bem_matrices has always checked) or SolidAngles::lanes
//              (lane_surface_solid_angles, each total within a few units in
//              the last place of the other, about half the time; bem_head).
//              The totals are 4*pi, 2*pi or 0 to rounding and the thresholds
//              lie halfway between, so the diagnosis is the same either way.
// Outputs:
//   none; returns when all is well, otherwise throws EegscanError whose
//   message names the surface, triangles and vertices counted from 1
#pragma once

#include "bem/bem_system_matrices.h"
#include "bem/head_surface.h"
#include "common/error_kind.h"

namespace eegscan {

void check_head_surfaces(const HeadSurface* surfaces, int nSurfaces,
                         SolidAngles angles = SolidAngles::asBemMatrices);

}  // namespace eegscan
