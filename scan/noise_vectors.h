// NoiseVectors: the noise vectors of the data (columns signalDim ..
// nSensors - 1 of E) laid out for the per-point projection, kLanes noise
// vectors at a time: block b holds, for sensor i = 0 .. nSensors - 1 in turn,
// the kLanes values E(i, signalDim + b kLanes + k), k = 0 .. kLanes - 1 (zeros
// past the last noise vector), so the projection reads memory in order. Made
// once per scan and shared by every thread.
//
// Inputs:
//   E          nSensors x nSensors view, the data eigenvectors as columns
//   signalDim  number of signal vectors
// Outputs:
//   the layout; E(i, signalDim + j) is
//   values[((j / kLanes) * nSensors + i) * kLanes + j % kLanes]
//
// columns_in_lanes: the same layout for any columns of E, in the order
// given (nNoise is then their count).
#pragma once

#include <vector>

#include "common/matrix_view.h"

namespace eegscan {

struct NoiseVectors {
  int nSensors = 0;
  int nNoise = 0;
  int padded = 0;  // nNoise rounded up to whole lanes
  std::vector<double> values;
};

NoiseVectors noise_vectors(const MatrixView& E, int signalDim);

NoiseVectors columns_in_lanes(const MatrixView& E, const std::vector<int>& columns);

}  // namespace eegscan
