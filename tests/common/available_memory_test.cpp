// The cgroup memory limits as the files of a cgroup tree state them, in a
// fake /proc and /sys tree: v1 and v2 wherever they are mounted, limits on
// the process's own level and above it, "no limit" in each form, and a
// container that sees only its own group.
#include "common/available_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace eegscan;

namespace {

namespace fs = std::filesystem;

// One row of the table: the files written below a fresh fake root, each path relative to that
// root, and the exact value cgroup_available_bytes must return for them, with infinity standing
// for no limit.
struct CgroupCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // path below the root, content
  double expected;                                          // bytes; infinity: no limit
};

// EXPECT_EQ compares doubles exactly, and infinity equals infinity, so the no-limit cases can be
// checked with the same comparison as the byte counts.
const double kNone = INFINITY;
// A mountinfo line whose root field is "/", whose mount point is /sys/fs/cgroup and whose type
// after the "-" separator is cgroup2.
const char* const kV2Mounts = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// Two v1 hierarchies. Only the second lists memory among its super options, so memory files must
// be found below /sys/fs/cgroup/memory and not below the cpu mount.
const char* const kV1Mounts =
    "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// What is left is the limit minus the current use, and the smallest of these over the own level
// and each level above counts. In the second case job has 1000000 - 400000 = 600000 and user has
// 900000 - 700000 = 200000, so the answer is 200000. In the container case the mount root equals
// the group, so its files sit at the mount point: 2000 - 500 = 1500.
const CgroupCase kCases[] = {
    {"v2, limit on the own level",
     {{"proc/self/mountinfo", kV2Mounts}, {"proc/self/cgroup", "0::/user/job\n"},
      {"sys/fs/cgroup/user/job/memory.max", "1000000\n"},
      {"sys/fs/cgroup/user/job/memory.current", "400000\n"}},
     600000},
    {"v2, the tighter limit is a level above",
     {{"proc/self/mountinfo", kV2Mounts}, {"proc/self/cgroup", "0::/user/job\n"},
      {"sys/fs/cgroup/user/job/memory.max", "1000000"},
      {"sys/fs/cgroup/user/job/memory.current", "400000"},
      {"sys/fs/cgroup/user/memory.max", "900000"}, {"sys/fs/cgroup/user/memory.current", "700000"}},
     200000},
    {"v2, max everywhere",
     {{"proc/self/mountinfo", kV2Mounts}, {"proc/self/cgroup", "0::/user/job\n"},
      {"sys/fs/cgroup/user/job/memory.max", "max"}, {"sys/fs/cgroup/user/memory.max", "max"}},
     kNone},
    {"v2 beside v1 (unified)",
     {{"proc/self/mountinfo",
       std::string(kV1Mounts) + "40 32 0:35 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"},
      {"proc/self/cgroup", "4:cpu:/\n0::/job\n"},
      {"sys/fs/cgroup/unified/job/memory.max", "5000"},
      {"sys/fs/cgroup/unified/job/memory.current", "1000"}},
     4000},
    {"v2 mounted somewhere else",
     {{"proc/self/mountinfo", "30 23 0:26 / /run/cg rw - cgroup2 cgroup2 rw\n"},
      {"proc/self/cgroup", "0::/job\n"}, {"run/cg/job/memory.max", "3000"},
      {"run/cg/job/memory.current", "1000"}},
     2000},
    {"v1, limit on the own level",
     {{"proc/self/mountinfo", kV1Mounts},
      {"proc/self/cgroup", "9:pids:/\n4:memory:/batch/42\n3:cpu:/batch/42\n"},
      {"sys/fs/cgroup/memory/batch/42/memory.limit_in_bytes", "3000000"},
      {"sys/fs/cgroup/memory/batch/42/memory.usage_in_bytes", "1000000"},
      {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712"},
      {"sys/fs/cgroup/cpu/batch/42/memory.limit_in_bytes", "10"}},  // not the memory hierarchy
     2000000},
    {"v1 in a container: the mount's root is the process's group",
     {{"proc/self/mountinfo",
       "36 32 0:33 /host/slice/abc /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"},
      {"proc/self/cgroup", "4:memory:/host/slice/abc\n"},
      {"sys/fs/cgroup/memory/memory.limit_in_bytes", "2000"},
      {"sys/fs/cgroup/memory/memory.usage_in_bytes", "500"}},
     1500},
    {"v1, no limit",
     {{"proc/self/mountinfo", kV1Mounts}, {"proc/self/cgroup", "4:memory:/\n"},
      {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712"}},
     kNone},
    {"use above the limit counts as nothing left",
     {{"proc/self/mountinfo", kV2Mounts}, {"proc/self/cgroup", "0::/\n"},
      {"sys/fs/cgroup/memory.max", "100"}, {"sys/fs/cgroup/memory.current", "150"}},
     0},
    {"no cgroup files at all", {}, kNone},
    {"garbage", {{"proc/self/mountinfo", "x\n"}, {"proc/self/cgroup", "::\n"}}, kNone},
};

// Each case reuses one path named by the process id. Removing it first clears what an earlier
// aborted run left there.
TEST(CgroupAvailableBytes, LimitsFromTheTree) {
  for (const CgroupCase& c : kCases) {
    const fs::path root =
        fs::temp_directory_path() / ("eegscan_cgroup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, content] : c.files) {
      // Nested paths such as sys/fs/cgroup/user/job need their directories before the file can be
      // opened.
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path) << content;
    }
    // Only the root string changes between the fake tree and a real system; the function reads
    // every file below it.
    EXPECT_EQ(cgroup_available_bytes(root.string()), c.expected) << c.what;
    fs::remove_all(root);
  }
}

TEST(BytesText, MegabytesAndGigabytes) {
  EXPECT_EQ(bytes_text(5.7e9), "5.7 GB");
  EXPECT_EQ(bytes_text(1e9), "1.0 GB");
  EXPECT_EQ(bytes_text(525.3e6), "526 MB");
  EXPECT_EQ(bytes_text(1), "1 MB");
}

}  // namespace
