#include "common/cgroup_cpu_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

bool read_first_line(const std::string& path, std::string* line) {
  std::ifstream in(path);
  return in && std::getline(in, *line);
}

// Cores allowed by a quota of `quota` microseconds per `period`; 0 for none.
int cores_of_quota(double quota, double period) {
  if (!(quota > 0) || !(period > 0)) return 0;
  const double cores = std::ceil(quota / period);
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

int smaller_limit(int a, int b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

// The tightest quota from `group` (a path below the mount's root) up to the
// mount point itself.
int walk_up(const std::string& mountPoint, const std::string& mountRoot, std::string group,
            int (*cores_of)(const std::string&)) {
  // A group outside the mounted subtree (a container that sees only its own
  // part of the hierarchy) starts at the mount point.
  if (mountRoot != "/") {
    if (group.compare(0, mountRoot.size(), mountRoot) == 0) {
      group = group.substr(mountRoot.size());
    } else {
      group.clear();
    }
  }
  int limit = 0;
  for (;;) {
    while (!group.empty() && group.back() == '/') group.pop_back();
    limit = smaller_limit(limit, cores_of(mountPoint + group));
    if (group.empty()) return limit;
    group.erase(group.rfind('/') == std::string::npos ? 0 : group.rfind('/'));
  }
}

struct Mount {
  std::string root;
  std::string point;
  std::string type;
  std::string options;  // super options: the v1 controllers
};

std::vector<Mount> cgroup_mounts(const std::string& root) {
  std::vector<Mount> mounts;
  std::ifstream in(root + "/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root point options [optional...] - type source super
    std::istringstream fields(line);
    std::string id, parent, device, mountRoot, point, options, field;
    if (!(fields >> id >> parent >> device >> mountRoot >> point >> options)) continue;
    while (fields >> field && field != "-") {
    }
    Mount mount;
    std::string source;
    if (!(fields >> mount.type >> source >> mount.options)) continue;
    if (mount.type != "cgroup" && mount.type != "cgroup2") continue;
    mount.root = mountRoot;
    mount.point = root + point;
    mounts.push_back(mount);
  }
  return mounts;
}

bool has_option(const std::string& options, const std::string& wanted) {
  std::istringstream list(options);
  std::string option;
  while (std::getline(list, option, ',')) {
    if (option == wanted) return true;
  }
  return false;
}

}  // namespace

int cgroup_cpu_limit(const std::string& root) {
  try {
    const std::vector<Mount> mounts = cgroup_mounts(root);
    std::ifstream in(root + "/proc/self/cgroup");
    std::string line;
    int limit = 0;
    // Lines "hierarchy-id:controllers:path"; v2's is "0::path".
    while (std::getline(in, line)) {
      const std::size_t first = line.find(':');
      const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const std::string controllers = line.substr(first + 1, second - first - 1);
      const std::string group = line.substr(second + 1);
      for (const Mount& mount : mounts) {
        if (controllers.empty() && mount.type == "cgroup2") {
          limit = smaller_limit(limit, walk_up(mount.point, mount.root, group, cores_of_cpu_max));
        } else if (!controllers.empty() && mount.type == "cgroup" &&
                   has_option(controllers, "cpu") && has_option(mount.options, "cpu")) {
          limit = smaller_limit(limit, walk_up(mount.point, mount.root, group, cores_of_cfs));
        }
      }
    }
    return limit;
  } catch (...) {
    return 0;
  }
}
