#include "common/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "common/cgroup_cpu_limit.h"

namespace eegscan {

namespace {

// 0: not set by the user; the default applies.
std::atomic<int> chosenThreads{0};

}  // namespace

int threads_from_environment() {
  const char* text = std::getenv("EEGSCAN_NUM_THREADS");
  if (text == nullptr) return 0;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > kMaxThreads) return 0;
  return static_cast<int>(value);
}

namespace {

// Cores in this process's affinity mask, or 0 when it cannot be read. The
// mask is grown until it holds every CPU the kernel knows of.
int affinity_cores() {
  for (int nCpus = 1024; nCpus <= (1 << 20); nCpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(nCpus);
    if (set == nullptr) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(nCpus);
    CPU_ZERO_S(size, set);
    if (sched_getaffinity(0, size, set) == 0) {
      const int count = CPU_COUNT_S(size, set);
      CPU_FREE(set);
      return count;
    }
    const int error = errno;
    CPU_FREE(set);
    if (error != EINVAL) return 0;
  }
  return 0;
}

// The cores are worked out once: reading the cgroup files costs more than a
// short call.
int cores_allowed() {
  int cores = affinity_cores();
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  const int quota = cgroup_cpu_limit();
  if (quota > 0 && (cores <= 0 || quota < cores)) cores = quota;
  return std::max(1, cores);
}

}  // namespace

int available_cores() {
  static const int cores = cores_allowed();
  return cores;
}

int thread_count() {
  const int chosen = chosenThreads.load(std::memory_order_relaxed);
  if (chosen > 0) return chosen;
  // Read once: the environment of a running session does not change under it,
  // and the cgroup files are not worth reading on every call.
  static const int fromEnvironment = threads_from_environment();
  if (fromEnvironment > 0) return fromEnvironment;
  return available_cores();
}

int set_thread_count(int n) {
  const int previous = thread_count();
  chosenThreads.store(std::min(kMaxThreads, std::max(0, n)), std::memory_order_relaxed);
  return previous;
}

}  // namespace eegscan
