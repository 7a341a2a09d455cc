// parallel_for: body(begin, end) over [0, count) in consecutive ranges of
// `grain` items (the last one shorter), on thread_count() threads (or
// nThreads when positive) including the calling thread.
//
// Threads take the ranges in order as they come free, so ranges of unequal
// cost balance out. Every thread calls the same body object, at the same
// time: it must keep its working storage local to the call, and only write
// what belongs to its range; then the result does not depend on the number
// of threads. Choose `grain`
// so that one range is a few milliseconds of work: the calling thread calls
// interruption_point() before each of its ranges, and every thread stops
// taking ranges once a stop is requested.
//
// The body may throw: the first exception stops the other threads at their
// next range, all are joined, and it is rethrown here (run_team's policy).
// A Ctrl-C arrives here as EegscanError(interrupted) in the same way.
#pragma once

#include <algorithm>
#include <atomic>

#include "common/interrupt.h"
#include "common/thread_count.h"
#include "common/thread_team.h"

namespace eegscan {

template <class Body>
void parallel_for(long count, long grain, Body&& body, int nThreads = 0) {
  if (count <= 0) return;
  grain = std::max(1L, grain);
  const long nRanges = count / grain + (count % grain != 0 ? 1 : 0);
  if (nThreads <= 0) nThreads = thread_count();
  const int nWorkers = static_cast<int>(std::min<long>(nThreads, nRanges)) - 1;

  std::atomic<long> nextRange{0};
  auto run_range = [&](long range) {
    const long begin = range * grain;
    body(begin, count - begin < grain ? count : begin + grain);
  };
  run_team(
      nWorkers,
      [&](int) {
        for (;;) {
          if (stop_requested()) return;
          const long range = nextRange.fetch_add(1);
          if (range >= nRanges) return;
          run_range(range);
        }
      },
      [&](int) {
        for (;;) {
          interruption_point();
          if (stop_requested()) return;
          const long range = nextRange.fetch_add(1);
          if (range >= nRanges) return;
          run_range(range);
        }
      });
}

}  // namespace eegscan
