// cgroup_folders: where the files of this process's control groups for one
// controller are. For each hierarchy that holds the controller (cgroup v2,
// whose one hierarchy holds them all, or a v1 hierarchy mounted with it),
// the folder of the process's own group and every folder above it up to
// the hierarchy's mount point, innermost first: a parent's limit binds its
// children too.
//
// Reads /proc/self/cgroup ("hierarchy-id:controllers:path", v2's line being
// "0::path") and /proc/self/mountinfo (where each hierarchy is mounted, and
// which of its groups the mount shows). A group outside the mounted subtree
// (a container that sees only its own part of the hierarchy) starts at the
// mount point.
//
// Inputs:
//   controller  "cpu", "memory", ...
//   root        prefix put before every path read ("" on a live system; a
//               test passes a folder holding a fake proc/ and sys/ tree)
// Outputs:
//   the hierarchies, each with its folders; none when nothing could be
//   read. Never throws.
#pragma once

#include <string>
#include <vector>

namespace eegscan {

struct CgroupFolders {
  bool v2 = false;                   // cgroup v2's file names, else v1's
  std::vector<std::string> folders;  // innermost first
};

std::vector<CgroupFolders> cgroup_folders(const std::string& controller,
                                          const std::string& root = "");

}  // namespace eegscan
