// The cgroup memory limits as the files of a cgroup tree state them, in a
// fake tree: v1 and v2, limits on the process's own level and above it,
// "no limit" in each form, and a path the container cannot see.
#include "common/available_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CgroupCase {
  const char* what;
  const char* procSelfCgroup;
  std::vector<std::pair<const char*, const char*>> files;  // path below the root, content
  double expected;                                          // bytes; infinity: no limit
};

const double kNone = INFINITY;

const CgroupCase kCases[] = {
    {"v2, limit on the own level", "0::/user/job\n",
     {{"cgroup.controllers", "memory"}, {"user/job/memory.max", "1000000\n"},
      {"user/job/memory.current", "400000\n"}},
     600000},
    {"v2, the tighter limit is a level above", "0::/user/job\n",
     {{"cgroup.controllers", "memory"}, {"user/job/memory.max", "1000000"},
      {"user/job/memory.current", "400000"}, {"user/memory.max", "900000"},
      {"user/memory.current", "700000"}},
     200000},
    {"v2, max everywhere", "0::/user/job\n",
     {{"cgroup.controllers", "memory"}, {"user/job/memory.max", "max"},
      {"user/memory.max", "max"}},
     kNone},
    {"v2 beside v1 (unified)", "4:cpu:/\n0::/job\n",
     {{"unified/job/memory.max", "5000"}, {"unified/job/memory.current", "1000"}}, 4000},
    {"v1, limit on the own level", "9:pids:/\n4:memory:/batch/42\n",
     {{"memory/batch/42/memory.limit_in_bytes", "3000000"},
      {"memory/batch/42/memory.usage_in_bytes", "1000000"},
      {"memory/memory.limit_in_bytes", "9223372036854771712"}},
     2000000},
    {"v1, path not visible: the mounted root is the cgroup", "4:memory:/host/slice/abc\n",
     {{"memory/memory.limit_in_bytes", "2000"}, {"memory/memory.usage_in_bytes", "500"}}, 1500},
    {"v1, no limit", "4:memory:/\n", {{"memory/memory.limit_in_bytes", "9223372036854771712"}},
     kNone},
    {"use above the limit counts as nothing left", "0::/\n",
     {{"cgroup.controllers", "memory"}, {"memory.max", "100"}, {"memory.current", "150"}}, 0},
    {"no cgroup files at all", "0::/\n", {}, kNone},
};

TEST(CgroupAvailableBytes, LimitsFromTheTree) {
  for (const CgroupCase& c : kCases) {
    const fs::path root =
        fs::temp_directory_path() / ("eegscan_cgroup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, content] : c.files) {
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path) << content;
    }
    EXPECT_EQ(cgroup_available_bytes(c.procSelfCgroup, root.string()), c.expected) << c.what;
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
