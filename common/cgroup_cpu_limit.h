// cgroup_cpu_limit: the number of cores the CPU quota of this process's
// control groups allows, rounded up (a quota of 1.5 cores allows 2 threads to
// make progress, and a short stall at the period's end costs less than
// leaving half a core idle).
//
// Reads cgroup v2's cpu.max ("quota period" or "max ...") or cgroup v1's
// cpu.cfs_quota_us / cpu.cfs_period_us in the folders of cgroup_folders
// ("cpu"): the process's own group and every group above it; the smallest
// quota wins.
//
// Inputs:
//   root  prefix put before every path read ("" on a live system; a test
//         passes a folder holding a fake proc/ and sys/ tree)
// Outputs:
//   the number of cores (>= 1), or 0 when no quota applies or nothing could
//   be read. Never throws.
#pragma once

#include <string>

namespace eegscan {

int cgroup_cpu_limit(const std::string& root = "");

}  // namespace eegscan
