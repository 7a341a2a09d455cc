// How many more bytes this process may allocate before the system refuses
// it: the least of
//   - its address-space limit (getrlimit RLIMIT_AS, `ulimit -v`) less the
//     address space it has mapped already (VmSize in /proc/self/status),
//   - its cgroup's memory limit less the cgroup's use, on every level from
//     the process's cgroup up to its hierarchy's mount point, wherever that
//     is mounted (v2: memory.max and memory.current; v1:
//     memory.limit_in_bytes and memory.usage_in_bytes),
//   - the memory the machine has available (MemAvailable in /proc/meminfo).
// A limit that cannot be read counts as no limit. On a system without
// /proc every figure is unknown and the result is unlimited.
//
// Outputs:
//   bytes   the smallest of the three (+infinity when none is known)
//   limit   which one it is, as a phrase for messages: "its address-space
//           limit, ulimit -v", "its cgroup's memory limit", "the memory
//           the machine has available"; empty when unlimited
// Threading: reads files only; any thread.
#pragma once

#include <string>

namespace eegscan {

struct AvailableMemory {
  double bytes;
  std::string limit;
};

AvailableMemory available_memory();

// The cgroup part alone: the least limit less use over the folders of
// cgroup_folders("memory", root), +infinity when no level sets a limit.
// `root` is put before every path read ("" on a live system).
double cgroup_available_bytes(const std::string& root = "");

// Refuses a call that needs more memory at its peak than available_memory()
// allows, before it allocates: throws EegscanError(tooLarge) with the
// message "<problem>: the call needs <needed> at its peak (<holding>), but
// this process may use <available> more (<limit>)".
void require_available_memory(double neededBytes, const std::string& problem,
                              const std::string& holding);

// Bytes as a short text for messages: "512 MB", "5.7 GB".
std::string bytes_text(double bytes);

}  // namespace eegscan
