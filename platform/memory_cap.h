#pragma once

#include <cstdint>

// Bytes this process may still take before it reaches a memory cap set on it
// from outside, such as a control group's limit; the largest value where no
// cap applies or none can be read. Looking costs some reads of files, so it
// is done only when it matters.
std::uint64_t memory_left_under_cap();
