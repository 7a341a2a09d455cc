/*
 * Reads the CPU quota at each cgroup level that cgroup_folders lists and returns the smallest as
 * whole cores, with 0 meaning no quota. Each level's cpu.max line (v2) or file pair (v1) is parsed
 * into a quota and a period, and cores_of_quota rounds their ratio up.
 */
#include "common/cgroup_cpu_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/cgroup_folders.h"

namespace eegscan {

namespace {

bool read_first_line(const std::string& path, std::string* line) {
  std::ifstream in(path);
  return in && std::getline(in, *line);
}

// Cores allowed by a quota of `quota` microseconds per `period`; 0 for none.
int cores_of_quota(double quota, double period) {
  // A v1 quota of -1, a missing or zero period, or NaN all give 0; a quota of 150000 over a period
  // of 100000 rounds up to 2 cores.
  if (!(quota > 0) || !(period > 0)) return 0;
  const double cores = std::ceil(quota / period);
  // A ratio too large for an int counts as no quota rather than going through the cast.
  if (cores >= std::numeric_limits<int>::max()) return 0;
  return std::max(1, static_cast<int>(cores));
}

// cgroup v2: "max 100000" (no quota) or "200000 100000".
int cores_of_cpu_max(const std::string& folder) {
  std::string line;
  if (!read_first_line(folder + "/cpu.max", &line)) return 0;
  std::istringstream fields(line);
  std::string quota;
  double period = 0;
  if (!(fields >> quota >> period) || quota == "max") return 0;
  char* end = nullptr;
  const double value = std::strtod(quota.c_str(), &end);
  if (end == quota.c_str()) return 0;
  return cores_of_quota(value, period);
}

// cgroup v1: cpu.cfs_quota_us is -1 when there is no quota.
int cores_of_cfs(const std::string& folder) {
  std::string quota;
  std::string period;
  if (!read_first_line(folder + "/cpu.cfs_quota_us", &quota)) return 0;
  if (!read_first_line(folder + "/cpu.cfs_period_us", &period)) return 0;
  return cores_of_quota(std::strtod(quota.c_str(), nullptr), std::strtod(period.c_str(), nullptr));
}

}  // namespace

int cgroup_cpu_limit(const std::string& root) {
  int limit = 0;
  for (const CgroupFolders& hierarchy : cgroup_folders("cpu", root)) {
    for (const std::string& folder : hierarchy.folders) {
      const int cores = hierarchy.v2 ? cores_of_cpu_max(folder) : cores_of_cfs(folder);
      // A level's 0 means no quota there and never replaces a real count; the smallest positive
      // count over all levels and hierarchies wins.
      if (cores > 0 && (limit == 0 || cores < limit)) limit = cores;
    }
  }
  return limit;
}

}  // namespace eegscan
