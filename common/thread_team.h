// run_team: the one way the toolkit starts threads.
//
//   run_team(nWorkers, worker, lead)
//
// Starts up to nWorkers threads, thread i running worker(i), and runs
// lead(nStarted) on the calling thread, where nStarted (0 .. nWorkers) is how
// many threads did start: when the system refuses a thread partway, the team
// goes on with those that started, and the lead must then do the work of
// the missing ones itself (with nStarted == 0, all of it). Everything the
// team needs is allocated before the first thread starts.
//
// Failure policy: the first exception thrown by the lead or by any worker is
// kept, the team's stop is marked (stop_requested() is then true on every
// thread of the team, so the others can leave early), every started thread
// is joined, and that exception is rethrown on the calling thread. Nothing
// reaches std::terminate. A lead that makes workers wait on it must wake
// them before it returns or throws.
//
// The lead runs on the calling thread, so it alone may use the host, and it
// is where interruption_point() belongs.
#pragma once

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "common/interrupt.h"

namespace eegscan {

namespace team_detail {

struct TeamFailure {
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  std::exception_ptr first;

  void note(std::exception_ptr failure) noexcept {
    if (!failed.exchange(true)) first = failure;
    stop.store(true);
  }
};

}  // namespace team_detail

template <class Worker, class Lead>
void run_team(int nWorkers, Worker&& worker, Lead&& lead) {
  team_detail::TeamFailure failure;
  std::vector<std::thread> threads;
  try {
    threads.reserve(static_cast<std::size_t>(nWorkers > 0 ? nWorkers : 0));
  } catch (...) {
    nWorkers = 0;
  }
  auto run_worker = [&failure, &worker](int index) noexcept {
    TeamStopScope scope(&failure.stop);
    try {
      worker(index);
    } catch (...) {
      failure.note(std::current_exception());
    }
  };
  for (int index = 0; index < nWorkers; ++index) {
    try {
      threads.emplace_back(run_worker, index);
    } catch (...) {
      break;  // no more threads: the team goes on with those it has
    }
  }
  {
    TeamStopScope scope(&failure.stop);
    try {
      lead(static_cast<int>(threads.size()));
    } catch (...) {
      failure.note(std::current_exception());
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (failure.first) std::rethrow_exception(failure.first);
}

}  // namespace eegscan
