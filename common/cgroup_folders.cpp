/*
 * Matches the lines of /proc/self/cgroup with the cgroup mounts in /proc/self/mountinfo. For each
 * hierarchy that carries a controller, it lists the folders from the process's group up to the
 * mount point. cgroup_mounts parses the mounts, has_item matches names in comma lists, and
 * folders_up turns a group path into its chain of folders. Any exception leaves an empty result.
 */
#include "common/cgroup_folders.h"

#include <fstream>
#include <sstream>

namespace eegscan {

namespace {

struct Mount {
  std::string root;     // the group the mount point shows
  std::string point;    // with the caller's root before it
  bool v2 = false;
  std::string options;  // super options: a v1 hierarchy's controllers
};

std::vector<Mount> cgroup_mounts(const std::string& root) {
  std::vector<Mount> mounts;
  std::ifstream in(root + "/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root point options [optional...] - type source super
    std::istringstream fields(line);
    std::string id, parent, device, mountRoot, point, options, field, type, source;
    if (!(fields >> id >> parent >> device >> mountRoot >> point >> options)) continue;
    // Skips the optional fields, whose number varies; the type, source and super options follow
    // the lone "-".
    while (fields >> field && field != "-") {
    }
    Mount mount;
    if (!(fields >> type >> source >> mount.options)) continue;
    if (type != "cgroup" && type != "cgroup2") continue;
    mount.v2 = type == "cgroup2";
    mount.root = mountRoot;
    mount.point = root + point;
    mounts.push_back(mount);
  }
  return mounts;
}

bool has_item(const std::string& list, const std::string& wanted) {
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item == wanted) return true;
  }
  return false;
}

// The folders from `group` up to the mount point.
std::vector<std::string> folders_up(const Mount& mount, std::string group) {
  if (mount.root != "/") {
    const bool inside = group.compare(0, mount.root.size(), mount.root) == 0 &&
                        (group.size() == mount.root.size() || group[mount.root.size()] == '/');
    // The mount shows only the subtree at mount.root, so a group inside it is made relative
    // ("/a/b" under "/a" becomes "/b"), and any other group falls back to the mount point.
    group = inside ? group.substr(mount.root.size()) : std::string();
  }
  std::vector<std::string> folders;
  for (;;) {
    while (!group.empty() && group.back() == '/') group.pop_back();
    folders.push_back(mount.point + group);
    if (group.empty()) return folders;
    const std::size_t slash = group.rfind('/');
    // Drops the last component: "/a/b" yields point/a/b, then point/a, then the point itself once
    // the group is empty.
    group.erase(slash == std::string::npos ? 0 : slash);
  }
}

}  // namespace

std::vector<CgroupFolders> cgroup_folders(const std::string& controller, const std::string& root) {
  std::vector<CgroupFolders> hierarchies;
  try {
    const std::vector<Mount> mounts = cgroup_mounts(root);
    std::ifstream in(root + "/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t first = line.find(':');
      const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const std::string controllers = line.substr(first + 1, second - first - 1);
      const std::string group = line.substr(second + 1);
      for (const Mount& mount : mounts) {
        // An empty controller field is v2's "0::" line and matches a cgroup2 mount; a v1 line
        // matches a v1 mount only when both the line and the mount's super options name the
        // controller.
        const bool holds = controllers.empty()
                               ? mount.v2
                               : !mount.v2 && has_item(controllers, controller) &&
                                     has_item(mount.options, controller);
        if (holds) hierarchies.push_back({mount.v2, folders_up(mount, group)});
      }
    }
  } catch (...) {
    hierarchies.clear();
  }
  return hierarchies;
}

}  // namespace eegscan
