#include "scan/write_lead_field_store.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/thread_count.h"
#include "scan/point_decomposition.h"
#include "scan/lead_field_svd_store.h"
#include "scan/ordered_blocks.h"
#include "scan/point_outcomes.h"

namespace {

// Points per block: each block's records go to the store in one write.
constexpr long kStoreBlockPoints = 64;

void write_records(const MatrixView& leadField, const std::string& path) {
  const int nElectrodes = static_cast<int>(leadField.rows);
  const long nPoints = leadField.columns / 3;
  StoreWriter store(path);
  const std::size_t recordBytes = store_record_bytes(nElectrodes);
  const long nBlocks = (nPoints + kStoreBlockPoints - 1) / kStoreBlockPoints;
  const int nWorkers = static_cast<int>(std::min<long>(thread_count(), std::max(1L, nBlocks)));
  const long window = 4L * nWorkers;
  std::vector<std::unique_ptr<PointDecomposition>> workers(nWorkers);
  std::vector<PointOutcomes> outcomes(window);
  std::vector<std::vector<unsigned char>> buffers(
      window, std::vector<unsigned char>(kStoreBlockPoints * recordBytes));

  run_ordered_blocks(
      nBlocks, nWorkers, window, [&](long block) { outcomes[block % window].reset(); },
      [&](int worker, long block) {
        if (stop_requested()) return;
        unsigned char* records = buffers[block % window].data();
        const long first = block * kStoreBlockPoints;
        run_points(first, std::min(nPoints, first + kStoreBlockPoints), outcomes[block % window],
                   [&](long p) {
                     if (!workers[worker]) workers[worker].reset(new PointDecomposition(nElectrodes));
                     PointDecomposition& point = *workers[worker];
                     decompose_lead_field(leadField.columns_from(3 * p, 3), point);
                     encode_store_record(point.U(), point.V(), point.w,
                                         records + (p - first) * recordBytes);
                     return true;
                   });
      },
      [&](long block) {
        interruption_point();
        const PointOutcomes& outcome = outcomes[block % window];
        if (outcome.failure) std::rethrow_exception(outcome.failure);
        const long first = block * kStoreBlockPoints;
        const long last = std::min(nPoints, first + kStoreBlockPoints);
        store.write(buffers[block % window].data(), static_cast<std::size_t>(last - first) * recordBytes);
      });
  store.commit();
}

}  // namespace

void write_lead_field_store(const MatrixView& leadField, const std::string& path) {
  if (leadField.columns % 3 != 0) {
    throw EegscanError(ErrorKind::badShape,
                       "the lead field must be nElectrodes x 3*nPoints: it has " +
                           std::to_string(leadField.columns) + " columns, not a multiple of 3");
  }
  if (leadField.rows < 3) {
    throw EegscanError(ErrorKind::badInput, "a store needs at least 3 electrodes, got " +
                                                std::to_string(leadField.rows));
  }
  if (leadField.rows > 1000000) {
    throw EegscanError(ErrorKind::badInput, "a store holds at most 1000000 electrodes");
  }
  for (long j = 0; j < leadField.columns; ++j) {
    for (long i = 0; i < leadField.rows; ++i) {
      if (!std::isfinite(leadField(i, j))) {
        throw EegscanError(ErrorKind::badInput,
                           "the lead field holds NaN or Inf (row " + std::to_string(i + 1) +
                               ", column " + std::to_string(j + 1) + ")");
      }
    }
  }
  write_records(leadField, path);
}
