// write_store_blocks: writes a store of nPoints records (lead_field_svd_store.h)
// whose records are made on every core, block by block, and written in point
// order by the calling thread.
//
//   makeWorker()             the scratch of one worker thread (a
//                            std::unique_ptr), made at its first point
//   record(worker, p, out)   any worker thread: writes point p's record of
//                            store_record_bytes(nSensors) bytes to out
//
// Before a block is written the calling thread shows, through `print`, the
// " R :" line of each of its points when `lines` is given. When a point
// fails, the lines up to it are shown, its error reaches the caller, and no
// store is left (an older store at the path stays as it was). Ctrl-C stops
// the call between points, with the same outcome. Memory holds a few blocks
// of records per worker, whatever nPoints is.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "common/point3.h"
#include "common/thread_count.h"
#include "scan/lead_field_svd_store.h"
#include "scan/ordered_blocks.h"
#include "scan/point_outcomes.h"
#include "scan/scan_progress.h"

namespace eegscan {

// Points per block: each block's records go to the store in one write.
constexpr long kStoreBlockPoints = 64;

template <class MakeWorker, class Record>
void write_store_blocks(const std::string& path, int nSensors, long nPoints, const Point3* lines,
                        const ScanPrinter& print, MakeWorker&& makeWorker, Record&& record) {
  StoreWriter store(path);
  const std::size_t recordBytes = store_record_bytes(nSensors);
  const long nBlocks = (nPoints + kStoreBlockPoints - 1) / kStoreBlockPoints;
  const int nWorkers = static_cast<int>(std::min<long>(thread_count(), std::max(1L, nBlocks)));
  const long window = 4L * nWorkers;
  std::vector<decltype(makeWorker())> workers(nWorkers);
  std::vector<PointOutcomes> outcomes(window);
  std::vector<std::vector<unsigned char>> buffers(
      window, std::vector<unsigned char>(kStoreBlockPoints * recordBytes));

  run_ordered_blocks(
      nBlocks, nWorkers, window, [&](long block) { outcomes[block % window].reset(); },
      [&](int worker, long block) {
        unsigned char* records = buffers[block % window].data();
        const long first = block * kStoreBlockPoints;
        run_points(first, std::min(nPoints, first + kStoreBlockPoints), outcomes[block % window],
                   [&](long p) {
                     if (!workers[worker]) workers[worker] = makeWorker();
                     record(*workers[worker], p, records + (p - first) * recordBytes);
                     return true;
                   });
      },
      [&](long block) {
        const long first = block * kStoreBlockPoints;
        const long last = std::min(nPoints, first + kStoreBlockPoints);
        show_outcomes(outcomes[block % window], first, last, lines, print);
        store.write(buffers[block % window].data(),
                    static_cast<std::size_t>(last - first) * recordBytes);
      });
  // A stop that came while the last blocks were written still keeps the
  // older store: the rename is the one step that cannot be taken back.
  interruption_point();
  store.commit();
}

}  // namespace eegscan
