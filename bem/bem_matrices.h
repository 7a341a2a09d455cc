// The BEM matrices of a head of nested closed surfaces, in the form that
// bem_lead_field applies: constant potential on each flat triangle,
// collocation at the triangle centroids, and the isolated-problem approach
// for the innermost surface.
//
// With omega(i, j) the solid angle of triangle j seen from centroid i
// (centroid_solid_angles), centroid i on surface k and triangle j on surface
// l, and sigma-/sigma+ the conductivities inside/outside a surface:
//   C(i, j) = (sigma-_l - sigma+_l) / (sigma-_k + sigma+_k) * omega(i, j) / (2*pi)
//   B  = (I - C + e e' / N)^-1
//   B3 = (I - omega33 / (2*pi) + e e' / K)^-1
// where omega33 is the innermost surface's block of omega and e a vector of
// ones. The term e e' / N fixes the free constant of the potential: without
// it I - C is singular, since a constant potential solves the homogeneous
// problem (C e = e). Neither matrix carries a conductivity factor of its
// own; bem_lead_field applies 2 / (sigma- + sigma+) to its right-hand side.
//
// Inputs:
//   conductivityProfile  nSurfaces + 1 conductivities, exterior first
//                        (conductivity_profile.h)
//   surfaces             nSurfaces closed surfaces, outermost first, each
//                        with at least one triangle, oriented outward,
//                        nested and without zero-area triangles
//                        (check_head_surfaces); vertex numbers in range
//   nSurfaces            number of surfaces (>= 1)
//   nThreads             threads for the solid-angle matrix; 0 or less
//                        means thread_count()
// Outputs:
//   CoG      N centroids, surface 1 first, in triangle order;
//            N = total triangle count
//   B        N x N view, contiguous (leading dimension N)
//   B3       K x K view, contiguous, K = triangles of the innermost surface
//
// Errors: throws EegscanError of kind singular when a system matrix is
// singular to working precision (B and B3 then hold no result), of kind
// failed when B or B3 is not a whole array of its size, and std::bad_alloc
// when the work arrays cannot be obtained.
//
// Memory: B is the only N x N array; the work arrays hold 4 * N points.
//
// Stopping: throws EegscanError(interrupted) when the user stops the call,
// noticed within a few milliseconds during the solid angles and within a
// fraction of a second during the inverses (blocks of BLAS products). B and
// B3 then hold no result.
#pragma once

#include "bem/head_surface.h"
#include "common/error_kind.h"
#include "common/matrix_view.h"
#include "common/point3.h"

namespace eegscan {

// The most triangles a head may have in all: N * N stays below 2^31, so that
// no index into an N x N matrix overflows a 32-bit int in LAPACK (B would
// take 17 GB at this size anyway).
constexpr long kMaxBemTriangles = 46340;

void bem_matrices(const double* conductivityProfile, const HeadSurface* surfaces, int nSurfaces,
                  Point3* CoG, const MutableMatrixView& B, const MutableMatrixView& B3,
                  int nThreads);

// Bytes that bem_matrices and check_head_surfaces hold at their peak besides
// B, B3 and CoG, for N triangles in all: work arrays of under 2 KB per
// triangle (the largest, the blocked inverse's, takes 128 doubles per row)
// and 128 MB for the threads' stacks, the allocator's per-thread arenas and
// the LAPACK library's buffers, which count against an address-space limit.
double bem_matrices_work_bytes(long N);

}  // namespace eegscan
