// lane_coordinates: the coordinates of the three columns of U along vectors
// laid out in lanes (noise_vectors.h):
//   Z[c * padded + j] = sum over i = 0 .. nSensors - 1 of v_j(i) U(i, c),
// j = 0 .. padded - 1 (zero for the padding). Two blocks of kLanes vectors
// at a time (six independent sums keep the adder busy); each lane adds its
// products in sensor order, starting from 0.0, so every Z is the scalar
// sum's double.
//
// Inputs:
//   U        nSensors x 3 view
//   vectors  the vectors in lanes, for the same nSensors
// Outputs:
//   Z        3 x vectors.padded values (row c from Z[c * padded])
#pragma once

#include "common/matrix_view.h"
#include "scan/noise_vectors.h"

namespace eegscan {

void lane_coordinates(const MatrixView& U, const NoiseVectors& vectors, double* Z);

}  // namespace eegscan
