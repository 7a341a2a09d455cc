// for_each_point: visits the decomposition of every grid point of a lead-field
// source, block by block, the points of a block shared out over all cores.
//
//   makeState()               one per thread and block: the visitor's scratch
//   visit(state, p, decomp)   any thread; writes only what belongs to point p
//
// Between blocks the calling thread polls for Ctrl-C (interruption_point);
// workers stop between points once a stop was requested. When a point fails
// (a lead field holding NaN or Inf), the error of the lowest failing point of
// its block reaches the caller after the block's threads have joined. Each
// decomposition reaches visit with its singular values in the safe range and
// hasLeadField set (rescale_singular_values). Memory
// is that of one block of the source, whatever the grid size.
#pragma once

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>

#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "recorded/lead_field_source.h"

namespace eegscan {

template <class MakeState, class Visit>
void for_each_point(LeadFieldSource& source, long dimension, MakeState&& makeState, Visit&& visit) {
  const long nPoints = source.point_count();
  const long blockPoints = source.block_points();
  for (long first = 0; first < nPoints; first += blockPoints) {
    interruption_point();
    const long count = std::min(blockPoints, nPoints - first);
    source.load_block(first, count);
    std::mutex mutex;
    std::exception_ptr failure;
    long failedAt = LONG_MAX;
    parallel_for(count, 64, [&](long begin, long end) {
      long p = first + begin;
      try {
        auto state = makeState();
        PointDecomposition decomposition(dimension);
        for (; p < first + end; ++p) {
          if (stop_requested()) return;
          source.decompose(p, decomposition);
          decomposition.hasLeadField = rescale_singular_values(decomposition);
          visit(state, p, decomposition);
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (p < failedAt) {
          failedAt = p;
          failure = std::current_exception();
        }
      }
    });
    if (failure) std::rethrow_exception(failure);
  }
  interruption_point();
}

}  // namespace eegscan
