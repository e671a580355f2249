// memory_cap-posix.cpp -- the memory cap of system.h on POSIX systems: a
// Linux control group's.

#include "system.h"

#include <new>

#include "cgroup_memory.h"

namespace evaluate::detail
{

// Reads a Linux control group's memory limit; on systems without control
// groups the files do not exist, and there is no cap.
std::uint64_t memory_left_under_cap()
{
    try {
        return cgroup_memory_left("");
    } catch (const std::bad_alloc&) {
        // Reading the files needs a little memory; without it there is none
        // to spare.
        return 0;
    }
}

}  // namespace evaluate::detail
