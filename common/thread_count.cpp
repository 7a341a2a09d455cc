// Minimal thread count until the full implementation (affinity, cgroup
// quota, EEGSCAN_NUM_THREADS) lands; same declarations.
#include "common/thread_count.h"

#include <atomic>
#include <thread>

namespace {
std::atomic<int> chosenThreads{0};
}

int available_cores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

int thread_count() {
  const int chosen = chosenThreads.load();
  return chosen > 0 ? chosen : available_cores();
}

int set_thread_count(int n) {
  const int previous = thread_count();
  chosenThreads.store(n > 0 ? n : 0);
  return previous;
}
