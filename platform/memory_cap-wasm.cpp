// memory_cap-wasm.cpp -- the memory cap of system.h under WebAssembly:
// none.

#include "system.h"

#include <limits>

namespace evaluate::detail
{

// Has no cap to read: the engine gives memory until it has none.
std::uint64_t memory_left_under_cap()
{
    return std::numeric_limits<std::uint64_t>::max();
}

}  // namespace evaluate::detail
