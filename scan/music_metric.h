// music_metric: the two MUSIC values of one grid point.
//
// With the lead field's decomposition L = U diag(w) V' and the m noise
// vectors of the data (columns signalDim .. nSensors - 1 of E):
//   Z = coordinates of the columns of U in the noise subspace (3 x m),
//   M = Z Z', mu its eigenvalues in descending order,
//   V1 = 1 / mu[2], the smallest,
//   V2 = (w[0]^2 + w[1]^2 + w[2]^2) / a, where a is the power of the lead field in
//        the span of the first m - 1 noise vectors (the last noise vector,
//        that of the smallest data eigenvalue, enters M but not a).
// Every sum starts from 0.0 and runs in ascending index order; the noise
// coordinates are formed kLanes noise vectors at a time, each lane summing
// over the sensors in order.
//
// Inputs:
//   U      nSensors x 3 view, left singular vectors of the lead field
//   w      3 singular values
//   noise  the noise vectors (noise_vectors)
//   work   scratch of this thread, made for the same noise vectors
// Outputs:
//   V1, V2 the two values; the result is false when the 3 x 3 eigenproblem
//          stopped at its sweep limit (the values are then those of the
//          limit, and the caller shows the notice)
//   work   M, mu (descending) and the eigenvectors of M, column 2 that of
//          the smallest eigenvalue
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "numeric/symmetric_eigen_of_view.h"
#include "scan/noise_vectors.h"

namespace eegscan {

struct MusicMetricWork {
  explicit MusicMetricWork(const NoiseVectors& noise);
  std::vector<double> Z;  // row c of Z from Z[c * noise.padded]
  double M[9];            // 3 x 3, column-major
  double mu[3];
  double eigenvectors[9];  // 3 x 3, column-major
  SymmetricEigenOfView eigen;
};

bool music_metric(const MatrixView& U, const double* w, const NoiseVectors& noise,
                  MusicMetricWork& work, double* V1, double* V2);

}  // namespace eegscan
