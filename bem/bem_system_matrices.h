// The two system matrices of a BEM head before they are inverted: the
// assembly of bem_matrices, element for element the same doubles, for
// callers that solve with the matrices instead of holding full inverses.
//
//   A    = I - C + e e' / N      (N x N; bem_matrices' B is its inverse)
//   A3   = I - omega33 / (2*pi) + e e' / K   (K x K; B3 is its inverse)
//
// C, omega33 and e are as in bem_matrices.h.
//
// Inputs:
//   conductivityProfile  nSurfaces + 1 conductivities, exterior first
//   surfaces             nSurfaces checked surfaces (check_head_surfaces),
//                        outermost first, each with at least one triangle
//   nSurfaces            number of surfaces (>= 1)
//   nThreads             threads for the solid angles (0: one per core)
//   angles               SolidAngles::asBemMatrices (the default):
//                        centroid_solid_angles, bem_matrices' bits;
//                        SolidAngles::lanes: lane_centroid_solid_angles,
//                        each within 2 units in the last place of those
//                        and about four times faster (bem_head)
// Outputs:
//   CoG  N centroids, outermost surface first, in triangle order
//   A    N x N view, contiguous (leading dimension N)
//   A3   K x K view, contiguous, K = triangles of the innermost surface;
//        or a view with no data (A3 not made: bem_inner_system_matrix makes
//        it alone, for a caller that cannot hold A and A3 at once)
//
// Throws EegscanError(failed) when A or A3 is not a whole array of its size,
// std::bad_alloc when the work arrays (4 N points) cannot be had.
#pragma once

#include <vector>

#include "bem/head_surface.h"
#include "common/matrix_view.h"
#include "common/point3.h"

namespace eegscan {

enum class SolidAngles { asBemMatrices, lanes };

void bem_system_matrices(const double* conductivityProfile, const HeadSurface* surfaces,
                         int nSurfaces, Point3* CoG, const MutableMatrixView& A,
                         const MutableMatrixView& A3, int nThreads,
                         SolidAngles angles = SolidAngles::asBemMatrices);

// A a slab of columns at a time, for a caller that does not hold it whole
// (bem_head's solve refined in double from single-precision factors makes
// A's columns again for each residual): the doubles bem_system_matrices
// gives with SolidAngles::lanes, column for column.
class SystemMatrixColumns {
 public:
  // Inputs as bem_system_matrices; CoG (N centroids) is filled here.
  // Throws std::bad_alloc when the triangles' copies (4 N points) cannot be
  // had.
  SystemMatrixColumns(const double* conductivityProfile, const HeadSurface* surfaces, int nSurfaces,
                      Point3* CoG);

  // N, the order of A.
  long size() const { return static_cast<long>(surfaceOf_.size()); }

  // A's columns first .. first + slab.columns - 1 into slab (N x count, any
  // leading dimension). Throws EegscanError(failed) for a slab that is not
  // N rows or reaches past column N; EegscanError(interrupted) as the solid
  // angles.
  void fill(long first, const MutableMatrixView& slab, int nThreads) const;

 private:
  int nSurfaces_;
  std::vector<double> factor_;
  std::vector<Point3> corners_, centroids_;
  std::vector<int> surfaceOf_;
};

// A3 alone, element for element the doubles bem_system_matrices gives
// (each solid angle depends on its own triangle pair and the whole head's
// scale only): K^2 solid angles instead of N^2.
//
// Inputs:
//   surfaces, nSurfaces, nThreads, angles  as bem_system_matrices
// Outputs:
//   A3   K x K view, contiguous
// Throws EegscanError(failed) when A3 is not a whole array of its size,
// std::bad_alloc when the work arrays (4 K points) cannot be had,
// EegscanError(interrupted) as centroid_solid_angles.
void bem_inner_system_matrix(const HeadSurface* surfaces, int nSurfaces,
                             const MutableMatrixView& A3, int nThreads,
                             SolidAngles angles = SolidAngles::asBemMatrices);

}  // namespace eegscan
