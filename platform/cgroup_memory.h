// cgroup_memory.h -- the memory left under a Linux control group's limit.

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace evaluate::detail
{

// What cgroup_memory_left() gives where no limit applies or it cannot be read.
constexpr std::uint64_t no_cgroup_memory_limit = UINT64_MAX;

// Returns the bytes the calling process may still take before a Linux control
// group's memory limit is reached: with cgroup v1, the memory controller's
// hierarchical limit less its usage; with v2, the least that memory.max less
// memory.current leaves in its group or any group above it. The process's
// groups and mounts are read from proc/self below root, and the groups' files
// from where they are mounted below root; root is "" but in tests.
std::uint64_t cgroup_memory_left(const std::string& root);

// The control group whose memory limit applies to the process: the directory
// its hierarchy is mounted on, the group's path below that, and whether the
// hierarchy is v2's. A v1 memory controller takes precedence over the v2
// hierarchy, which then has no memory controller of its own.
struct memory_group {
    std::string mount_point;
    std::string path;
    bool v2;
};

// Finds it as cgroup_memory_left does, below root; nothing where the process's
// groups or their mount cannot be read.
std::optional<memory_group> own_memory_group(const std::string& root);

}  // namespace evaluate::detail
