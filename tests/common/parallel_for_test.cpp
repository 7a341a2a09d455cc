// The thread primitive's policy: every range runs exactly once whatever the
// number of threads, also when the system refuses threads partway; a body
// that throws reaches the caller after every thread is joined; a Ctrl-C
// stops the work on every thread.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/thread_team.h"
#include "tests/common/poll_scope.h"

using namespace eegscan;

namespace {

// Runs parallel_for over count items and returns how often each ran.
std::vector<int> visits(long count, long grain, int nThreads) {
  std::vector<std::atomic<int>> seen(count);
  parallel_for(count, grain, [&](long begin, long end) {
    for (long i = begin; i < end; ++i) seen[i].fetch_add(1);
  }, nThreads);
  return std::vector<int>(seen.begin(), seen.end());
}

TEST(ParallelFor, EveryItemOnceForEveryCountAndGrain) {
  // {count, grain, threads}: empty, fewer items than threads, a short last
  // range, one range, more threads than ranges.
  const long cases[][3] = {{0, 4, 3}, {1, 1, 3}, {2, 1, 3}, {10, 3, 2},  {10, 3, 3},
                           {10, 10, 3}, {10, 100, 3}, {1000, 7, 1}, {1000, 7, 3}, {5, 0, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(visits(c[0], c[1], static_cast<int>(c[2])), std::vector<int>(c[0], 1))
        << c[0] << " items, grain " << c[1] << ", " << c[2] << " threads";
  }
}

TEST(ParallelFor, ThrowingBodyReachesTheCallerAfterTheOthersStop) {
  for (int nThreads : {1, 2, 3}) {
    std::atomic<long> after{0};
    std::atomic<bool> thrown{false};
    try {
      parallel_for(10000, 1, [&](long begin, long) {
        if (begin == 50) {
          thrown = true;
          throw std::runtime_error("range 50 failed");
        }
        if (thrown) after.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }, nThreads);
      ADD_FAILURE() << "no exception on " << nThreads << " threads";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "range 50 failed");
    }
    // The others stop at their next range instead of running all 10,000.
    EXPECT_LT(after.load(), 100) << nThreads << " threads";
    EXPECT_FALSE(stop_requested()) << "a team's failure leaked into the next call";
  }
}

TEST(RunTeam, FirstOfSeveralFailuresWins) {
  try {
    run_team(
        3, [](int) { throw std::runtime_error("worker"); },
        [](int) {
          // The lead waits for the workers' failures to be noted first.
          while (!stop_requested()) std::this_thread::yield();
          throw std::logic_error("lead");
        });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "worker");
  }
}

// In a child process whose address space leaves room for only a few thread
// stacks: the threads that start and the caller still cover every item.
TEST(ParallelFor, ThreadsRefusedPartwayStillCoverEveryItem) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1) _exit(3);
    fclose(statm);
    const rlim_t used = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE);
    // Thread stacks are 8 MiB by default: about two fit.
    const rlimit limit = {used + (20u << 20), used + (20u << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    std::vector<int> seen;
    try {
      seen = visits(1000, 3, 16);
    } catch (...) {
      _exit(5);
    }
    _exit(seen == std::vector<int>(1000, 1) ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Interrupt, StopsParallelForOnEveryThread) {
  for (int nThreads : {1, 2, 3}) {
    PollScope scope(5);
    std::atomic<long> ranges{0};
    try {
      parallel_for(100000, 1, [&](long, long) {
        ranges.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }, nThreads);
      ADD_FAILURE() << "not interrupted on " << nThreads << " threads";
    } catch (const EegscanError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::interrupted);
    }
    EXPECT_LT(ranges.load(), 100) << nThreads << " threads";
    EXPECT_TRUE(stop_requested());
  }
  EXPECT_FALSE(stop_requested());
}

TEST(Interrupt, PollRunsOnlyOnTheHostThread) {
  PollScope scope(0);  // the poll says stop at once
  std::thread other([] { EXPECT_NO_THROW(interruption_point()); });
  other.join();
  EXPECT_THROW(interruption_point(), EegscanError);
  // Once marked, every thread sees the stop.
  std::thread after([] { EXPECT_TRUE(stop_requested()); });
  after.join();
}

}  // namespace
