// run_ordered_blocks: blocks of consecutive grid points worked on by every
// core and handed back to the calling thread in grid order.
//
//   prepare(block)        calling thread, in block order, before the block
//                         is worked on (reading a store block, for instance)
//   work(worker, block)   one of nWorkers threads, in any order
//   commit(block)         calling thread, in block order, once the block's
//                         work is done (showing lines, writing records)
//
// Only the calling thread runs prepare and commit, so they may use the host;
// work must not. At most `window` blocks are between prepare and commit at
// any time: block b may use the buffers of slot b % window, and memory does
// not grow with the grid. An exception from prepare or commit, or one that
// escaped work (rethrown after that block's commit), stops the workers and
// reaches the caller; blocks after it are dropped.
//
// The threads come from run_team: when fewer than nWorkers start, those that
// did share the blocks, and with none the calling thread works them itself
// (as worker 0). While it waits for a block, the calling thread calls
// interruption_point() every few milliseconds, so a Ctrl-C stops the scan
// within a block's time on one worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "common/interrupt.h"
#include "common/thread_team.h"

namespace eegscan {

template <class Prepare, class Work, class Commit>
void run_ordered_blocks(long nBlocks, int nWorkers, long window, Prepare&& prepare, Work&& work,
                        Commit&& commit) {
  auto run_serially = [&] {
    for (long block = 0; block < nBlocks; ++block) {
      interruption_point();
      prepare(block);
      work(0, block);
      commit(block);
    }
  };
  if (nWorkers <= 1 || nBlocks <= 1) {
    run_serially();
    return;
  }

  struct Slot {
    bool done = false;
    std::exception_ptr failure;
  };
  std::mutex mutex;
  std::condition_variable readyForWorkers;
  std::condition_variable readyForCommit;
  std::deque<long> queue;
  std::vector<Slot> slots(window);
  bool stopping = false;

  auto worker_loop = [&](int worker) {
    for (;;) {
      long block;
      {
        std::unique_lock<std::mutex> lock(mutex);
        readyForWorkers.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        block = queue.front();
        queue.pop_front();
      }
      std::exception_ptr failure;
      try {
        work(worker, block);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        slots[block % window].done = true;
        slots[block % window].failure = failure;
      }
      readyForCommit.notify_one();
    }
  };

  auto lead = [&](int nStarted) {
    if (nStarted == 0) {
      run_serially();
      return;
    }
    auto release_workers = [&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      readyForWorkers.notify_all();
    };
    try {
      long nextToPrepare = 0;
      for (long nextToCommit = 0; nextToCommit < nBlocks; ++nextToCommit) {
        while (nextToPrepare < nBlocks && nextToPrepare < nextToCommit + window) {
          interruption_point();
          prepare(nextToPrepare);
          {
            std::lock_guard<std::mutex> lock(mutex);
            slots[nextToPrepare % window] = Slot();
            queue.push_back(nextToPrepare);
          }
          readyForWorkers.notify_one();
          ++nextToPrepare;
        }
        std::exception_ptr failure;
        {
          std::unique_lock<std::mutex> lock(mutex);
          Slot& slot = slots[nextToCommit % window];
          while (!readyForCommit.wait_for(lock, std::chrono::milliseconds(20),
                                          [&] { return slot.done; })) {
            lock.unlock();
            interruption_point();
            lock.lock();
          }
          failure = slot.failure;
        }
        commit(nextToCommit);
        if (failure) std::rethrow_exception(failure);
      }
    } catch (...) {
      release_workers();
      throw;
    }
    release_workers();
  };

  run_team(nWorkers, worker_loop, lead);
}

}  // namespace eegscan
