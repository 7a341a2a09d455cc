/*
 * Runs the two baseline MUSIC scans. Both first estimate the data's signal subspace, then for each
 * grid point in order get the lead field's left singular vectors U and singular values w, and pass
 * them with the subspace to music_metric, which writes V1[p] and V2[p]. The shell scan computes U
 * and w on the spot with GridLeadField and svdcmp. The stored scan decodes them from blocks read
 * in grid order. One MusicMetricWork is made per scan and reused for every point.
 */
#include "bench/baseline/grid_music_scan.h"

#include <algorithm>
#include <vector>

#include "bench/baseline/grid_lead_field.h"
#include "bench/baseline/music_metric.h"
#include "bench/baseline/signal_subspace.h"
#include "bench/baseline/store_record.h"
#include "numeric/jacobi.h"
#include "numeric/offset_arrays.h"
#include "numeric/svdcmp.h"
#include "scan/lead_field_svd_store.h"

namespace eegscan::baseline {

namespace {

// Stores are read in blocks of about this size.
constexpr std::size_t kReadBlockBytes = 4u << 20;

// Used for the data eigenproblem and for each point's 3 x 3 one, so the notice can appear once per
// grid point.
void show_notice_unless(bool converged, const ScanPrinter& print) {
  if (!converged) print(jacobi_sweep_limit_notice);
}

}  // namespace

void shell_grid_music_scan(const int* siteIndex, int nSensors, const Point3* CoG, long nPoints,
                           const Point3* R, const double* const* dataRows, int nSamples, double* V1,
                           double* V2, double EPSILON, const ScanPrinter& print) {
  // The subspace comes before anything is printed per point, so data with no energy throw before
  // any " R :" line.
  const SignalSubspace subspace = signal_subspace(dataRows, nSensors, nSamples, EPSILON);
  show_notice_unless(subspace.jacobiConverged, print);

  GridLeadField leadField(siteIndex, nSensors, CoG);
  MusicMetricWork work(subspace.nNoise);
  // svdcmp overwrites L in place, and music_metric then reads L as U.
  DMatrix L(1, nSensors, 1, 3);
  DVector w(1, 3);
  DMatrix V(1, 3, 1, 3);
  for (long p = 0; p < nPoints; ++p) {
    // The line is shown before the point is computed.
    print(grid_point_line(R[p]));
    leadField.compute(R[p], L.get());
    svdcmp(L.get(), nSensors, 3, w.get(), V.get());
    show_notice_unless(music_metric(L.get(), w.get(), subspace.E.get(), subspace.signalDim,
                                    nSensors, work, &V1[p], &V2[p]),
                       print);
  }
}

void stored_grid_music_scan(int nSensors, long nPoints, const double* const* dataRows, int nSamples,
                            double* V1, double* V2, double EPSILON, const std::string& path,
                            const ScanPrinter& print) {
  const SignalSubspace subspace = signal_subspace(dataRows, nSensors, nSamples, EPSILON);
  show_notice_unless(subspace.jacobiConverged, print);

  // Records are taken in grid order, so the store must hold nPoints records laid out for this
  // nSensors.
  StoreReader store(path, nSensors, nPoints);
  MusicMetricWork work(subspace.nNoise);
  DMatrix U(1, nSensors, 1, 3);
  DVector w(1, 3);
  DMatrix V(1, 3, 1, 3);

  const std::size_t recordBytes = store_record_bytes(nSensors);
  // With a record of 1,632 bytes, a block holds 4,194,304 / 1,632 = 2,570 records. The max keeps
  // at least one record per block when a record exceeds 4 MiB.
  const long recordsPerBlock =
      static_cast<long>(std::max<std::size_t>(1, kReadBlockBytes / recordBytes));
  std::vector<unsigned char> block(static_cast<std::size_t>(recordsPerBlock) * recordBytes);
  for (long first = 0; first < nPoints; first += recordsPerBlock) {
    // The last block is shorter: 6,000 points give blocks of 2,570, 2,570 and 860.
    const long count = std::min(recordsPerBlock, nPoints - first);
    store.read(block.data(), static_cast<std::size_t>(count) * recordBytes);
    for (long k = 0; k < count; ++k) {
      decode_store_record(&block[static_cast<std::size_t>(k) * recordBytes], nSensors, U.get(),
                          V.get(), w.get());
      // Record first + k belongs to grid point first + k, so the values land where the shell scan
      // would put them.
      show_notice_unless(music_metric(U.get(), w.get(), subspace.E.get(), subspace.signalDim,
                                      nSensors, work, &V1[first + k], &V2[first + k]),
                         print);
    }
  }
}

}  // namespace eegscan::baseline
