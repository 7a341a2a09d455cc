/*
 * Works out how many more bytes this process may allocate, and builds a refusal message when a
 * call needs more. Small readers take single figures from cgroup and /proc files, and a figure
 * that cannot be read counts as unlimited or absent. cgroup_available_bytes walks each memory
 * hierarchy's folders. available_memory passes the address-space, cgroup and machine figures
 * through one lambda that keeps the smallest along with its phrase. require_available_memory
 * checks a caller's peak against that result.
 */
#include "common/available_memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
// Set only where getrlimit exists; on other builds available_memory skips the address-space
// figure.
#define EEGSCAN_HAS_RLIMIT 1
#endif

#include "common/cgroup_folders.h"
#include "common/error_kind.h"

namespace eegscan {

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// The first word of a file as a number of bytes; unlimited when the file is
// missing, says "max", or holds v1's "no limit" value (about 2^63).
double limit_file(const std::string& path) {
  std::ifstream file(path);
  std::string word;
  if (!(file >> word) || word == "max") return kUnlimited;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  // A word that is not a number, a negative value, NaN (caught by the !(value >= 0.0) form) and
  // anything from 4.6e18 up all count as unlimited, so v1's near-2^63 value never becomes a real
  // bound.
  if (end == word.c_str() || !(value >= 0.0) || value >= 4.6e18) return kUnlimited;
  return value;
}

// The value in kB of a "Name:   1234 kB" line of a /proc file, in bytes;
// negative when absent.
double proc_kilobytes(const char* path, const std::string& name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, name.size(), name) == 0) {
      // strtod skips the spaces after the name and stops at " kB", so "MemAvailable:   2048 kB"
      // gives 2097152 bytes.
      return 1024.0 * std::strtod(line.c_str() + name.size(), nullptr);
    }
  }
  return -1.0;
}

}  // namespace

double cgroup_available_bytes(const std::string& root) {
  double least = kUnlimited;
  for (const CgroupFolders& hierarchy : cgroup_folders("memory", root)) {
    const char* limitName = hierarchy.v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageName = hierarchy.v2 ? "/memory.current" : "/memory.usage_in_bytes";
    for (const std::string& folder : hierarchy.folders) {
      const double limit = limit_file(folder + limitName);
      if (!(limit < kUnlimited)) continue;
      const double usage = limit_file(folder + usageName);
      // A usage that cannot be read leaves the whole limit as headroom; a level already over its
      // limit counts as 0, not as a negative figure.
      const double headroom = usage < kUnlimited ? limit - usage : limit;
      least = std::min(least, std::max(headroom, 0.0));
    }
  }
  return least;
}

AvailableMemory available_memory() {
  AvailableMemory result = {kUnlimited, ""};
  auto consider = [&result](double bytes, const char* limit) {
    // Only a strictly smaller figure replaces the current one, so on a tie the earlier source
    // names the limit: address space, then cgroup, then machine.
    if (bytes < result.bytes) result = {bytes > 0.0 ? bytes : 0.0, limit};
  };
#ifdef EEGSCAN_HAS_RLIMIT
  struct rlimit addressSpace;
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    const double mapped = proc_kilobytes("/proc/self/status", "VmSize:");
    consider(static_cast<double>(addressSpace.rlim_cur) - (mapped > 0.0 ? mapped : 0.0),
             "its address-space limit, ulimit -v");
  }
#endif
  consider(cgroup_available_bytes(), "its cgroup's memory limit");
  const double machine = proc_kilobytes("/proc/meminfo", "MemAvailable:");
  if (machine >= 0.0) consider(machine, "the memory the machine has available");
  return result;
}

void require_available_memory(double neededBytes, const std::string& problem,
                              const std::string& holding) {
  const AvailableMemory available = available_memory();
  if (neededBytes > available.bytes) {
    throw EegscanError(ErrorKind::tooLarge,
                       problem + ": the call needs " + bytes_text(neededBytes) +
                           " at its peak (" + holding + "), but this process may use " +
                           bytes_text(available.bytes) + " more (" + available.limit + ")");
  }
}

std::string bytes_text(double bytes) {
  char text[32];
  if (bytes >= 1e9) {
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.0f MB", std::ceil(bytes / 1e6));
  }
  return text;
}

}  // namespace eegscan
