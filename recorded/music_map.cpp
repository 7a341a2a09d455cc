/*
 * Fills V1, V2 and the orientation for every grid point through for_each_point, choosing once
 * between the signal-vector measure and the noise-vector measure. Each thread gets its own scratch
 * from the factory lambda, while the measure or noise vectors are built once and shared. Points
 * without a lead field are zeroed and counted atomically, and the count is checked only after all
 * points are done. dipole_orientation turns music_metric's smallest eigenvector into a unit
 * moment, and require_some_lead_field turns an all-empty grid into an error.
 */
#include "recorded/music_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/error_kind.h"
#include "recorded/for_each_point.h"
#include "recorded/music_metric_from_signal.h"
#include "scan/music_metric.h"
#include "scan/noise_vectors.h"

namespace eegscan {

void dipole_orientation(const PointDecomposition& decomposition, const double* a, double* q) {
  const double* w = decomposition.w;
  const MatrixView V = decomposition.V();
  const double largest = std::max({w[0], w[1], w[2]});
  double b[3];
  // Directions whose singular value is at most 1e-12 of the largest get weight 0 instead of a huge
  // quotient; for w = (2, 1, 0) and a = (1, 1, 1), b = (0.5, 1, 0).
  for (int c = 0; c < 3; ++c) b[c] = w[c] > 1e-12 * largest ? a[c] / w[c] : 0.0;
  double norm = 0.0;
  int largestAxis = 0;
  for (int r = 0; r < 3; ++r) {
    q[r] = V(r, 0) * b[0] + V(r, 1) * b[1] + V(r, 2) * b[2];
    norm += q[r] * q[r];
    // Strict comparison, so on equal magnitudes the earlier axis stays the largest.
    if (std::fabs(q[r]) > std::fabs(q[largestAxis])) largestAxis = r;
  }
  norm = std::sqrt(norm);
  // The sign makes the largest component positive; a zero q gets scale 0 and stays zero rather
  // than dividing by zero.
  const double scale = norm > 0.0 ? (q[largestAxis] < 0.0 ? -1.0 : 1.0) / norm : 0.0;
  for (int r = 0; r < 3; ++r) q[r] *= scale;
}

namespace {

// Values and orientation of point p from the eigenvectors music_metric or
// music_metric_from_signal left in `metric`.
void write_point(const PointDecomposition& decomposition, const MusicMetricWork& metric, long p,
                 double v2, double* V2, const MutableMatrixView& orientation) {
  if (V2 != nullptr) V2[p] = v2;
  if (orientation.data == nullptr) return;
  // The eigenvector of the smallest eigenvalue, the last column.
  double q[3];
  // eigenvectors is 3 x 3 column-major, so offset 6 starts column 2, where the smallest
  // eigenvalue's vector is left.
  dipole_orientation(decomposition, &metric.eigenvectors[6], q);
  for (int r = 0; r < 3; ++r) orientation(p, r) = q[r];
}

}  // namespace

void music_map(LeadFieldSource& source, long dimension, const SignalSubspace& subspace,
               MusicForm form, double* V1, double* V2, const MutableMatrixView& orientation) {
  // Atomic because the point callbacks can run on several threads at once.
  std::atomic<long> pointsWithoutLeadField{0};
  // A point without a lead field has no sensitivity: nothing there can
  // explain the data.
  auto no_lead_field = [&](long p) {
    ++pointsWithoutLeadField;
    V1[p] = 0.0;
    if (V2 != nullptr) V2[p] = 0.0;
    if (orientation.data != nullptr) {
      for (int r = 0; r < 3; ++r) orientation(p, r) = 0.0;
    }
  };
  // The signal form is used only when it is both asked for and cheaper; otherwise the noise
  // vectors are used even for MusicForm::signalSubspace.
  if (form == MusicForm::signalSubspace &&
      signal_form_pays(static_cast<int>(dimension), subspace.signalDim)) {
    const SignalMeasure measure = signal_measure(subspace.E(), subspace.signalDim);
    for_each_point(
        source, dimension, [&] { return MusicSignalWork(measure); },
        [&](MusicSignalWork& work, long p, PointDecomposition& decomposition) {
          if (!decomposition.hasLeadField) return no_lead_field(p);
          double v2 = 0.0;
          music_metric_from_signal(decomposition.U(), decomposition.w, measure, work, &V1[p], &v2);
          write_point(decomposition, work.metric, p, v2, V2, orientation);
        });
  } else {
    const NoiseVectors noise = noise_vectors(subspace.E(), subspace.signalDim);
    for_each_point(
        source, dimension, [&] { return MusicMetricWork(noise); },
        [&](MusicMetricWork& work, long p, PointDecomposition& decomposition) {
          if (!decomposition.hasLeadField) return no_lead_field(p);
          double v2 = 0.0;
          music_metric(decomposition.U(), decomposition.w, noise, work, &V1[p], &v2);
          write_point(decomposition, work, p, v2, V2, orientation);
        });
  }
  require_some_lead_field(pointsWithoutLeadField, source.point_count());
}

void require_some_lead_field(long pointsWithoutLeadField, long nPoints) {
  // An empty grid, with 0 points and 0 counted, also throws.
  if (pointsWithoutLeadField == nPoints) {
    throw EegscanError(ErrorKind::badInput,
                       "the lead field is zero at every grid point (after the reference and "
                       "whitening): no point can explain the data");
  }
}

}  // namespace eegscan
