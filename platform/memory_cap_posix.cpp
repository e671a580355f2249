#include "memory_cap.h"

#include "cgroup_memory.h"

// The cap is a Linux control group's memory limit; on systems without them
// the files it is read from do not exist, and there is none.
std::uint64_t memory_left_under_cap()
{
    return cgroup_memory_left("");
}
