// cgroup_memory.h -- the memory left under a Linux control group's limit.

#pragma once

#include <cstdint>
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

}  // namespace evaluate::detail
