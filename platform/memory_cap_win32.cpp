#include "memory_cap.h"

#include <limits>

// Windows caps a process's memory through a job object, whose limits are not
// read here: the answer is that of a process without a cap.
std::uint64_t memory_left_under_cap()
{
    return std::numeric_limits<std::uint64_t>::max();
}
