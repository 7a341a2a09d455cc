#include "bem/centroid_solid_angles.h"

#include <algorithm>

#include "bem/triangle_solid_angle.h"
#include "common/parallel_for.h"

namespace eegscan {

namespace {

// Solid angles per range of columns: about a few milliseconds of work, so
// that a Ctrl-C is noticed quickly and the columns balance over threads.
constexpr long kSolidAnglesPerRange = 1L << 17;

// Columns first .. last-1: one triangle against every centroid, written in
// storage order.
void fill_columns(const Point3* corners, const Point3* centroids, long n,
                  const MutableMatrixView& omega, long first, long last) {
  for (long j = first; j < last; ++j) {
    const Point3& a = corners[3 * j];
    const Point3& b = corners[3 * j + 1];
    const Point3& c = corners[3 * j + 2];
    double* column = &omega(0, j);
    for (long i = 0; i < n; ++i) column[i] = triangle_solid_angle(centroids[i], a, b, c);
    column[j] = 0.0;
  }
}

}  // namespace

void centroid_solid_angles(const Point3* corners, const Point3* centroids, long nTriangles,
                           const MutableMatrixView& omega, int nThreads) {
  const long columnsPerRange = std::max(1L, kSolidAnglesPerRange / std::max(1L, nTriangles));
  parallel_for(
      nTriangles, columnsPerRange,
      [&](long first, long last) { fill_columns(corners, centroids, nTriangles, omega, first, last); },
      nThreads);
}

}  // namespace eegscan
