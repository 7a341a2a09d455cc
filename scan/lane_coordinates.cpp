/*
 * Computes the dot products of each noise vector, as laid out in lanes, with the three columns of
 * U, and writes one row of Z per column. The first loop takes two lane blocks per pass. The second
 * loop finishes a last single block when the padded count is an odd number of blocks.
 */
#include "scan/lane_coordinates.h"

#include "common/simd.h"

namespace eegscan {

EEGSCAN_SIMD_CLONES
void lane_coordinates(const MatrixView& U, const NoiseVectors& vectors, double* Z) {
  const std::size_t padded = vectors.padded;
  std::size_t first = 0;
  for (; first + 2 * kLanes <= padded; first += 2 * kLanes) {
    Lanes a1 = LANES_BROADCAST(0.0), a2 = a1, a3 = a1, b1 = a1, b2 = a1, b3 = a1;
    // Block first / kLanes starts at values[first * nSensors], because each block holds nSensors
    // runs of kLanes values; next points at the following block, kLanes * nSensors values further
    // on.
    const double* column = &vectors.values[first * vectors.nSensors];
    const double* next = column + kLanes * vectors.nSensors;
    for (int i = 0; i < vectors.nSensors; ++i, column += kLanes, next += kLanes) {
      const Lanes e = LANES_LOAD(column);
      const Lanes f = LANES_LOAD(next);
      const double u1 = U(i, 0), u2 = U(i, 1), u3 = U(i, 2);
      a1 = a1 + e * u1;
      a2 = a2 + e * u2;
      a3 = a3 + e * u3;
      b1 = b1 + f * u1;
      b2 = b2 + f * u2;
      b3 = b3 + f * u3;
    }
    LANES_STORE(&Z[first], a1);
    LANES_STORE(&Z[padded + first], a2);
    LANES_STORE(&Z[2 * padded + first], a3);
    LANES_STORE(&Z[first + kLanes], b1);
    LANES_STORE(&Z[padded + first + kLanes], b2);
    LANES_STORE(&Z[2 * padded + first + kLanes], b3);
  }
  // Example: with kLanes 4 and padded 12, the paired loop stops after first = 0, since 8 + 8 > 12,
  // and this loop does the block at first = 8.
  for (; first < padded; first += kLanes) {
    Lanes a1 = LANES_BROADCAST(0.0), a2 = a1, a3 = a1;
    const double* column = &vectors.values[first * vectors.nSensors];
    for (int i = 0; i < vectors.nSensors; ++i, column += kLanes) {
      const Lanes e = LANES_LOAD(column);
      a1 = a1 + e * U(i, 0);
      a2 = a2 + e * U(i, 1);
      a3 = a3 + e * U(i, 2);
    }
    LANES_STORE(&Z[first], a1);
    LANES_STORE(&Z[padded + first], a2);
    LANES_STORE(&Z[2 * padded + first], a3);
  }
}

}  // namespace eegscan
