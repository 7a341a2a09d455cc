// centroid_solid_angles with the centroids in SIMD lanes, for bem_head: the
// same matrix omega (omega(i, j) the solid angle of triangle j seen from the
// centroid of triangle i, omega(i, i) = 0), each value within 2 units in the
// last place of triangle_solid_angle's (not its bits, which bem_matrices
// keeps). Every operation is triangle_solid_angle's, lane by lane, except the
// arctangent: glibc's atan2 takes about four fifths of a solid angle's time
// one value at a time; here it is a rational approximation on eight lanes
// (range reduction to [0, 0.66], then x + x z P(z)/Q(z) with z = x^2 and the
// coefficients of Cephes' atan), within 2 units in the last place of glibc's
// atan2 over 32 million random pairs of magnitudes 1e-3 to 1e3, zeros and
// ties included (tests/bem/lane_centroid_solid_angles_test.cpp).
//
// Inputs:
//   corners     3 * nTriangles points: corners[3j], [3j+1], [3j+2] are the
//               corners of triangle j in its orientation
//   centroids   nTriangles points, centroid i of triangle i
//   nTriangles  number of triangles (>= 0)
//   nThreads    threads to use; 0 or less means thread_count()
// Outputs:
//   omega       nTriangles x nTriangles view (any leading dimension)
//
// The columns are shared out over the threads as centroid_solid_angles
// shares them; the result does not depend on their number. Throws
// EegscanError(interrupted) when the user stops the call (omega is then
// partly filled), std::bad_alloc when the centroids' copy (3 nTriangles
// doubles) cannot be had.
#pragma once

#include "common/matrix_view.h"
#include "common/point3.h"

namespace eegscan {

void lane_centroid_solid_angles(const Point3* corners, const Point3* centroids, long nTriangles,
                                const MutableMatrixView& omega, int nThreads);

// Columns first .. first + omega.columns - 1 of the same matrix, the same
// values, into omega (nTriangles x count, any leading dimension): for a
// caller that makes the matrix a slab of columns at a time.
void lane_centroid_solid_angle_columns(const Point3* corners, const Point3* centroids,
                                       long nTriangles, long first, const MutableMatrixView& omega,
                                       int nThreads);

// atan2(y[k], x[k]) for k < 8, within 2 units in the last place of glibc's
// (the arctangent lane_centroid_solid_angles uses; for its test).
void lane_atan2(const double* y, const double* x, double* out);

}  // namespace eegscan
