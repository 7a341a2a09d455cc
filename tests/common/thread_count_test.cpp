// The thread count: the user's choice over the default, and the default's
// cgroup part read from a fake /proc and /sys tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/cgroup_cpu_limit.h"
#include "common/thread_count.h"

using namespace eegscan;

namespace {

namespace fs = std::filesystem;

// The default is restored by passing 0, which returns the count to its initial value, so this test
// leaves the state as it found it. Counts above kMaxThreads are clamped, and each call returns the
// count that was in force before it.
TEST(ThreadCount, SetReturnsThePreviousAndZeroGoesBack) {
  const int initial = thread_count();
  ASSERT_GE(initial, 1);
  EXPECT_EQ(set_thread_count(3), initial);
  EXPECT_EQ(thread_count(), 3);
  EXPECT_EQ(set_thread_count(kMaxThreads + 5), 3);
  EXPECT_EQ(thread_count(), kMaxThreads);
  EXPECT_EQ(set_thread_count(0), kMaxThreads);
  EXPECT_EQ(thread_count(), initial);
  EXPECT_GE(available_cores(), 1);
}

// Only 1 through 4096 are accepted, and a leading space is tolerated. Trailing text, empty input,
// zero, negatives and overflow each give 0.
TEST(ThreadCount, EnvironmentValues) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1}, {"12", 12}, {"4096", 4096}, {"4097", 0}, {"0", 0}, {"-2", 0},
      {"", 0},  {"3x", 0},  {" 3", 3},      {"abc", 0}, {"99999999999999999999", 0}};
  for (const auto& c : cases) {
    setenv("EEGSCAN_NUM_THREADS", c.first, 1);
    EXPECT_EQ(threads_from_environment(), c.second) << "[" << c.first << "]";
  }
  // An unset variable also gives 0, and unsetting it keeps the variable from reaching later tests.
  unsetenv("EEGSCAN_NUM_THREADS");
  EXPECT_EQ(threads_from_environment(), 0);
}

// A fake root: files given as {path, content}.
struct FakeRoot {
  // Every instance gets its own directory from the process id and the counter, so one case's files
  // never show through in the next.
  explicit FakeRoot(const std::vector<std::pair<std::string, std::string>>& files) {
    root = fs::temp_directory_path() / ("eegscan_cgroup_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(counter++));
    for (const auto& file : files) {
      // The table's paths start with "/". Dropping that slash matters because appending an
      // absolute path with operator/ would replace root instead of extending it.
      const fs::path path = root / file.first.substr(1);
      fs::create_directories(path.parent_path());
      std::ofstream(path) << file.second;
    }
  }
  ~FakeRoot() { fs::remove_all(root); }
  fs::path root;
  static int counter;
};
int FakeRoot::counter = 0;

const char* const kV2Mounts = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// The first hierarchy mounts cpu and cpuacct together, so its mount point name contains a comma
// that the path lookup must keep.
const char* const kV1Mounts =
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// The thread limit is quota divided by period, rounded up, with a floor of one: 150000/100000 =
// 1.5 gives 2 and 20000/100000 gives 1. Nested levels take the smallest, so 8 at step and 4 at job
// give 4. A result of 0 means no quota was found, as for "max" or -1.
TEST(CgroupCpuLimit, QuotaFilesTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    int expected;
  };
  const Case cases[] = {
      {"v2, no quota",
       {{"/proc/self/mountinfo", kV2Mounts}, {"/proc/self/cgroup", "0::/job\n"},
        {"/sys/fs/cgroup/job/cpu.max", "max 100000\n"}},
       0},
      {"v2, 1.5 cores round up",
       {{"/proc/self/mountinfo", kV2Mounts}, {"/proc/self/cgroup", "0::/job\n"},
        {"/sys/fs/cgroup/job/cpu.max", "150000 100000\n"}},
       2},
      {"v2, the parent's quota binds the child",
       {{"/proc/self/mountinfo", kV2Mounts}, {"/proc/self/cgroup", "0::/slurm/job/step\n"},
        {"/sys/fs/cgroup/slurm/job/step/cpu.max", "800000 100000\n"},
        {"/sys/fs/cgroup/slurm/job/cpu.max", "400000 100000\n"},
        {"/sys/fs/cgroup/slurm/cpu.max", "max 100000\n"}},
       4},
      {"v2, a quota under one core still allows one thread",
       {{"/proc/self/mountinfo", kV2Mounts}, {"/proc/self/cgroup", "0::/\n"},
        {"/sys/fs/cgroup/cpu.max", "20000 100000\n"}},
       1},
      {"v1, cpu,cpuacct with a quota",
       {{"/proc/self/mountinfo", kV1Mounts},
        {"/proc/self/cgroup", "4:memory:/docker/abc\n3:cpu,cpuacct:/docker/abc\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1, -1 is no quota",
       {{"/proc/self/mountinfo", kV1Mounts}, {"/proc/self/cgroup", "3:cpu,cpuacct:/\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       0},
      {"v1 in a container: the mount's root is the process's group",
       {{"/proc/self/mountinfo",
         "33 32 0:30 /docker/abc /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"},
        {"/proc/self/cgroup", "3:cpu:/docker/abc\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "200000\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       2},
      {"nothing to read", {}, 0},
      {"garbage", {{"/proc/self/mountinfo", "x\n"}, {"/proc/self/cgroup", "::\n"}}, 0},
  };
  for (const Case& c : cases) {
    // The fixture lives for one iteration only, so its tree is removed before the next case builds
    // its own.
    FakeRoot fake(c.files);
    EXPECT_EQ(cgroup_cpu_limit(fake.root.string()), c.expected) << c.what;
  }
}

}  // namespace
