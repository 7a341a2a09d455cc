/*
 * Scores every grid point of a lead-field source with music_metric against one shared set of noise
 * vectors. It fills V1, and also V2 and a unit dipole orientation per point when those outputs are
 * given. for_each_point drives the points, with per-thread scratch made by the first lambda.
 */
#include "scan/music_map.h"

#include <algorithm>
#include <cmath>

#include "scan/for_each_point.h"
#include "scan/music_metric.h"
#include "scan/noise_vectors.h"

void dipole_orientation(const PointDecomposition& decomposition, const double* a, double* q) {
  const double* w = decomposition.w.get();
  double** V = decomposition.V.get();
  const double largest = std::max({w[1], w[2], w[3]});
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  // Dividing by w takes the eigenvector from U coordinates back to V coordinates; singular values
  // at or below 1e-12 of the largest are zeroed instead, so w = 2, 1e-13 gives b[2] = 0.
  for (int c = 1; c <= 3; ++c) b[c] = w[c] > 1e-12 * largest ? a[c] / w[c] : 0.0;
  double norm = 0.0;
  int largestAxis = 0;
  for (int r = 0; r < 3; ++r) {
    q[r] = V[r + 1][1] * b[1] + V[r + 1][2] * b[2] + V[r + 1][3] * b[3];
    norm += q[r] * q[r];
    if (std::fabs(q[r]) > std::fabs(q[largestAxis])) largestAxis = r;
  }
  norm = std::sqrt(norm);
  // The sign makes the largest-magnitude component positive; a zero vector stays zero.
  const double scale = norm > 0.0 ? (q[largestAxis] < 0.0 ? -1.0 : 1.0) / norm : 0.0;
  for (int r = 0; r < 3; ++r) q[r] *= scale;
}

void music_map(LeadFieldSource& source, long dimension, const SignalSubspace& subspace, double* V1,
               double* V2, double* orientation) {
  const NoiseVectors noise =
      noise_vectors(subspace.E.get(), subspace.signalDim, static_cast<int>(dimension));
  const long nPoints = source.point_count();
  for_each_point(
      source, dimension, [&] { return MusicMetricWork(noise); },
      [&](MusicMetricWork& work, long p, PointDecomposition& decomposition) {
        double v2 = 0.0;
        music_metric(decomposition.U.get(), decomposition.w.get(), noise, work, &V1[p], &v2);
        if (V2 != nullptr) V2[p] = v2;
        if (orientation == nullptr) return;
        // The eigenvector of the smallest eigenvalue, column 3 after sorting.
        double** E = work.eigenvectors.get();
        const double a[4] = {0.0, E[1][3], E[2][3], E[3][3]};
        double q[3];
        dipole_orientation(decomposition, a, q);
        // orientation is nPoints x 3 in column-major order, so component r of every point lies in
        // one run.
        for (int r = 0; r < 3; ++r) orientation[p + r * nPoints] = q[r];
      });
}
