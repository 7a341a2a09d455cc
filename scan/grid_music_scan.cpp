/*
 * Runs a MUSIC scan over grid points. It computes the signal subspace and noise vectors of the
 * samples once. It then cuts the points into blocks that run_ordered_blocks hands out: a prepare
 * callback, a per-worker compute callback, and a show callback. In shell_grid_music_scan, each
 * point's lead field is computed and decomposed. In stored_grid_music_scan, it is decoded from
 * store records read block by block. Outcome slots, and for the store also the read buffers, are
 * indexed by block % window and reset before each block is used.
 */
#include "scan/grid_music_scan.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/thread_count.h"
#include "numeric/jacobi.h"
#include "scan/grid_lead_field.h"
#include "scan/lead_field_svd_store.h"
#include "scan/music_metric.h"
#include "scan/noise_vectors.h"
#include "scan/ordered_blocks.h"
#include "scan/point_decomposition.h"
#include "scan/point_outcomes.h"
#include "scan/signal_subspace.h"

namespace eegscan {

namespace {

// Points per block handed from the workers to the calling thread.
constexpr long kScanBlockPoints = 64;
// Stores are read in blocks of about this many bytes.
constexpr std::size_t kReadBlockBytes = 1u << 20;

// The working arrays of one thread, made once and reused for every point.
struct ScanWorker {
  ScanWorker(int nSensors, const NoiseVectors& noise) : point(nSensors), metric(noise) {}
  PointDecomposition point;  // U holds the lead field, then its left singular vectors
  MusicMetricWork metric;
};

// This is a ceiling division, so the last block may be partial: for example, 130 points in blocks
// of 64 gives 3 blocks.
long block_count(long nPoints, long blockPoints) { return (nPoints + blockPoints - 1) / blockPoints; }

// At least one worker, and never more workers than blocks or than thread_count().
int scan_workers(long nBlocks) {
  return static_cast<int>(std::min<long>(thread_count(), std::max(1L, nBlocks)));
}

}  // namespace

void shell_grid_music_scan(const int* siteIndex, int nSensors, const Point3* CoG, long nPoints,
                           const Point3* R, const MatrixView& samples, double* V1, double* V2,
                           double EPSILON, const ScanPrinter& print) {
  const SignalSubspace subspace = signal_subspace(samples, EPSILON);
  if (!subspace.jacobiConverged) print(jacobi_sweep_limit_notice);
  const NoiseVectors noise = noise_vectors(subspace.E(), subspace.signalDim);

  const long nBlocks = block_count(nPoints, kScanBlockPoints);
  const int nWorkers = scan_workers(nBlocks);
  // The slots are indexed by block % window, so block b shares its slot with block b + window.
  const long window = 4L * nWorkers;
  std::vector<std::unique_ptr<ScanWorker>> workers(nWorkers);
  std::vector<std::unique_ptr<GridLeadField>> leadFields(nWorkers);
  std::vector<PointOutcomes> outcomes(window);

  run_ordered_blocks(
      nBlocks, nWorkers, window, [&](long block) { outcomes[block % window].reset(); },
      [&](int worker, long block) {
        const long first = block * kScanBlockPoints;
        run_points(first, std::min(nPoints, first + kScanBlockPoints), outcomes[block % window],
                   [&](long p) {
                     // Each worker index gets its own arrays and lead field on its first point and
                     // keeps them for every later point, so no two workers share them.
                     if (!workers[worker]) {
                       workers[worker].reset(new ScanWorker(nSensors, noise));
                       leadFields[worker].reset(new GridLeadField(siteIndex, nSensors, CoG));
                     }
                     PointDecomposition& point = workers[worker]->point;
                     leadFields[worker]->compute(R[p], point.U());
                     // The decomposition runs in place, so U turns from the lead field into its
                     // left singular vectors.
                     decompose_lead_field(point.U(), point);
                     return music_metric(point.U(), point.w, noise, workers[worker]->metric,
                                         &V1[p], &V2[p]);
                   });
      },
      [&](long block) {
        const long first = block * kScanBlockPoints;
        show_outcomes(outcomes[block % window], first, std::min(nPoints, first + kScanBlockPoints),
                      R, print);
      });
}

void stored_grid_music_scan(long nPoints, const MatrixView& samples, double* V1, double* V2,
                            double EPSILON, const std::string& path, const ScanPrinter& print) {
  const int nSensors = static_cast<int>(samples.rows);
  const SignalSubspace subspace = signal_subspace(samples, EPSILON);
  if (!subspace.jacobiConverged) print(jacobi_sweep_limit_notice);
  const NoiseVectors noise = noise_vectors(subspace.E(), subspace.signalDim);
  StoreReader store(path, nSensors, nPoints);

  // blockPoints is at least 64. With small records it is kReadBlockBytes / recordBytes, so
  // 4096-byte records give 256 points per read.
  const std::size_t recordBytes = store_record_bytes(nSensors);
  const long blockPoints =
      static_cast<long>(std::max<std::size_t>(kScanBlockPoints, kReadBlockBytes / recordBytes));
  const long nBlocks = block_count(nPoints, blockPoints);
  const int nWorkers = scan_workers(nBlocks);
  // There is one buffer per window slot, and each buffer holds a whole block of records.
  const long window = 2L * nWorkers + 1;
  std::vector<std::unique_ptr<ScanWorker>> workers(nWorkers);
  std::vector<PointOutcomes> outcomes(window);
  std::vector<std::vector<unsigned char>> buffers(window);

  run_ordered_blocks(
      nBlocks, nWorkers, window,
      [&](long block) {
        const long first = block * blockPoints;
        const long count = std::min(nPoints, first + blockPoints) - first;
        std::vector<unsigned char>& buffer = buffers[block % window];
        buffer.resize(static_cast<std::size_t>(count) * recordBytes);
        store.read(buffer.data(), buffer.size());
        outcomes[block % window].reset();
      },
      [&](int worker, long block) {
        const unsigned char* records = buffers[block % window].data();
        const long first = block * blockPoints;
        run_points(first, std::min(nPoints, first + blockPoints), outcomes[block % window],
                   [&](long p) {
                     // No lead field is computed here, because U, V and w come decoded from the
                     // block's record.
                     if (!workers[worker]) workers[worker].reset(new ScanWorker(nSensors, noise));
                     PointDecomposition& point = workers[worker]->point;
                     decode_store_record(records + (p - first) * recordBytes, point.U(),
                                         point.V(), point.w);
                     return music_metric(point.U(), point.w, noise, workers[worker]->metric,
                                         &V1[p], &V2[p]);
                   });
      },
      [&](long block) {
        const long first = block * blockPoints;
        // No points are passed here, since this scan is given no grid coordinates.
        show_outcomes(outcomes[block % window], first, std::min(nPoints, first + blockPoints),
                      nullptr, print);
      });
}

}  // namespace eegscan
