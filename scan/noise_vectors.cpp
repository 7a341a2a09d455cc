/*
 * Packs chosen columns of E into blocks of kLanes, sensor by sensor within each block, padding
 * with zeros; noise_vectors picks columns signalDim onward.
 */
#include "scan/noise_vectors.h"

#include "common/simd.h"

namespace eegscan {

NoiseVectors columns_in_lanes(const MatrixView& E, const std::vector<int>& columns) {
  const int nSensors = static_cast<int>(E.rows);
  NoiseVectors lanes;
  lanes.nSensors = nSensors;
  lanes.nNoise = static_cast<int>(columns.size());
  // Example: kLanes 4 and 10 columns give padded 12; the last two lanes of block 2 keep the zeros
  // from assign.
  lanes.padded = (lanes.nNoise + kLanes - 1) / kLanes * kLanes;
  lanes.values.assign(static_cast<std::size_t>(nSensors) * lanes.padded, 0.0);
  for (int j = 0; j < lanes.nNoise; ++j) {
    const std::size_t block = j / kLanes;
    for (int i = 0; i < nSensors; ++i) {
      lanes.values[(block * nSensors + i) * kLanes + j % kLanes] = E(i, columns[j]);
    }
  }
  return lanes;
}

NoiseVectors noise_vectors(const MatrixView& E, int signalDim) {
  std::vector<int> columns;
  // A signalDim at or above E.rows gives no columns, so nNoise and padded are both 0.
  for (int j = signalDim; j < E.rows; ++j) columns.push_back(j);
  return columns_in_lanes(E, columns);
}

}  // namespace eegscan
