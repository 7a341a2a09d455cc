#include "common/available_memory.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#define EEGSCAN_HAS_RLIMIT 1
#endif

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
      return 1024.0 * std::strtod(line.c_str() + name.size(), nullptr);
    }
  }
  return -1.0;
}

// The least limit-less-use over the folder of `path` below `root` and each
// folder above it up to `root`.
double least_headroom(const std::string& root, std::string path, const char* limitName,
                      const char* usageName) {
  double least = kUnlimited;
  for (;;) {
    const std::string folder = root + path;
    const double limit = limit_file(folder + "/" + limitName);
    if (limit < kUnlimited) {
      const double usage = limit_file(folder + "/" + usageName);
      const double headroom = usage < kUnlimited ? limit - usage : limit;
      if (headroom < least) least = headroom > 0.0 ? headroom : 0.0;
    }
    if (path.empty() || path == "/") break;
    const std::size_t slash = path.find_last_of('/');
    path = slash == std::string::npos ? "" : path.substr(0, slash);
  }
  return least;
}

}  // namespace

double cgroup_available_bytes(const std::string& procSelfCgroup, const std::string& cgroupRoot) {
  double least = kUnlimited;
  std::istringstream lines(procSelfCgroup);
  std::string line;
  while (std::getline(lines, line)) {
    // hierarchy-ID:controller-list:path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    double headroom = kUnlimited;
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      // v2: mounted at the root itself, or beside v1 as "unified".
      const bool pure = std::ifstream(cgroupRoot + "/cgroup.controllers").good();
      headroom = least_headroom(pure ? cgroupRoot : cgroupRoot + "/unified", path, "memory.max",
                                "memory.current");
    } else {
      std::istringstream names(controllers);
      std::string controller;
      while (std::getline(names, controller, ',')) {
        if (controller != "memory") continue;
        const std::string root = cgroupRoot + "/memory";
        // Inside a container the path may name a folder of the host that
        // is not visible here; then the mounted root is the cgroup itself.
        const bool visible = std::ifstream(root + path + "/memory.limit_in_bytes").good();
        headroom = least_headroom(root, visible ? path : "", "memory.limit_in_bytes",
                                  "memory.usage_in_bytes");
      }
    }
    if (headroom < least) least = headroom;
  }
  return least;
}

AvailableMemory available_memory() {
  AvailableMemory result = {kUnlimited, ""};
  auto consider = [&result](double bytes, const char* limit) {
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
  std::ifstream cgroupFile("/proc/self/cgroup");
  if (cgroupFile) {
    std::stringstream text;
    text << cgroupFile.rdbuf();
    consider(cgroup_available_bytes(text.str(), "/sys/fs/cgroup"), "its cgroup's memory limit");
  }
  const double machine = proc_kilobytes("/proc/meminfo", "MemAvailable:");
  if (machine >= 0.0) consider(machine, "the memory the machine has available");
  return result;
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
