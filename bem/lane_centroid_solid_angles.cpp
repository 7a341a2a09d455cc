/*
 * Fills the solid-angle matrix omega a slab of columns at a time:
 * lane_centroid_solid_angle_columns copies the centroids into separate x, y and z arrays so that
 * eight can be loaded into lanes at once, then parallel_for hands ranges of columns to
 * fill_columns, which evaluates one triangle against every centroid, eight rows per step, and
 * zeroes the diagonal entry. lane_atan2 runs the lane arctangent on its own.
 */
#include "bem/lane_centroid_solid_angles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bem/lane_solid_angle.h"
#include "common/parallel_for.h"
#include "common/simd.h"

namespace eegscan {

namespace {

// Solid angles per range of columns, as centroid_solid_angles.
constexpr long kSolidAnglesPerRange = 1L << 17;

// Columns first .. last-1: one triangle against every centroid (the
// centroids' coordinates as three arrays, x y z), eight centroids at a time;
// the rows past the last multiple of eight one at a time on lanes too (the
// same operations), written in storage order.
EEGSCAN_SIMD_CLONES
void fill_columns(const Point3* corners, const double* px, const double* py, const double* pz,
                  long n, const MutableMatrixView& omega, long offset, long first, long last) {
  for (long j = first; j < last; ++j) {
    const Point3& a = corners[3 * j];
    const Point3& b = corners[3 * j + 1];
    const Point3& c = corners[3 * j + 2];
    double* column = &omega(0, j - offset);
    for (long i = 0; i < n; i += kLanes) {
      Lanes x, y, z;
      const bool whole = i + kLanes <= n;
      if (whole) {
        x = LANES_LOAD(px + i);
        y = LANES_LOAD(py + i);
        z = LANES_LOAD(pz + i);
      } else {
        double lx[kLanes], ly[kLanes], lz[kLanes];
        for (int k = 0; k < kLanes; ++k) {
          // Lanes past the last row repeat centroid n - 1, so every lane holds a real point; those
          // lanes' results are dropped when the column is written.
          const long row = std::min(i + k, n - 1);
          lx[k] = px[row];
          ly[k] = py[row];
          lz[k] = pz[row];
        }
        x = LANES_LOAD(lx);
        y = LANES_LOAD(ly);
        z = LANES_LOAD(lz);
      }
      Lanes angle;
      LANES_TRIANGLE_SOLID_ANGLE(a, b, c, x, y, z, angle);
      if (whole) {
        LANES_STORE(column + i, angle);
      } else {
        double values[kLanes];
        LANES_STORE(values, angle);
        for (long k = 0; i + k < n; ++k) column[i + k] = values[k];
      }
    }
    // Row j of column j is the triangle seen from its own centroid; it is set to zero after the
    // lane results have overwritten it.
    column[j] = 0.0;
  }
}

}  // namespace

void lane_centroid_solid_angles(const Point3* corners, const Point3* centroids, long nTriangles,
                                const MutableMatrixView& omega, int nThreads) {
  lane_centroid_solid_angle_columns(corners, centroids, nTriangles, 0, omega, nThreads);
}

void lane_centroid_solid_angle_columns(const Point3* corners, const Point3* centroids,
                                       long nTriangles, long first, const MutableMatrixView& omega,
                                       int nThreads) {
  std::vector<double> px(nTriangles), py(nTriangles), pz(nTriangles);
  for (long i = 0; i < nTriangles; ++i) {
    px[i] = centroids[i].x;
    py[i] = centroids[i].y;
    pz[i] = centroids[i].z;
  }
  // Aims at about 2^17 solid angles per range: with 4,096 triangles, 131072 / 4096 = 32 columns;
  // above 131,072 triangles, one column. The inner max keeps zero triangles from dividing by zero.
  const long columnsPerRange = std::max(1L, kSolidAnglesPerRange / std::max(1L, nTriangles));
  parallel_for(
      omega.columns, columnsPerRange,
      [&](long begin, long end) {
        // begin and end count columns of the view, so they are shifted by first into triangle
        // numbers; fill_columns takes first away again to index omega.
        fill_columns(corners, px.data(), py.data(), pz.data(), nTriangles, omega, first,
                     first + begin, first + end);
      },
      nThreads);
}

EEGSCAN_SIMD_CLONES
void lane_atan2(const double* y, const double* x, double* out) {
  const Lanes yl = LANES_LOAD(y), xl = LANES_LOAD(x);
  Lanes result;
  LANES_ATAN2(yl, xl, result);
  LANES_STORE(out, result);
}

}  // namespace eegscan
