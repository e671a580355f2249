// system_wasm.cpp -- the WebAssembly side of system.h: the recursion on the
// engine's own call stack, within a fixed budget, and no memory cap; its
// files are posix_files.cpp's.

#include "system.h"

#include <algorithm>
#include <limits>

namespace evaluate::detail
{

namespace
{

// Tells the recursion it has this much stack, which the nesting budget, at a
// kilobyte a bracket, turns into as many brackets: 1,024, or 256 where the
// library is built without optimisation. The engine keeps its call stack
// outside linear memory, where no frame address reaches it, sizes it itself
// and throws, a crash to the program, when it runs out; a WebAssembly module
// has no thread to start on a larger one. So the budget is fixed, well
// within what the engines' default stacks hold: one evaluation in a fresh
// process or page ran out beyond 7,841 brackets built with -O3 (about 130
// bytes a bracket), 3,476 with -Os and 644 with -O0 under node 20's default
// stack of 984 KiB, and beyond 7,802, 3,466 and 644 on the main thread of
// Chromium 156. Unoptimised frames take about twelve times the room, so such
// a build is told a quarter as much.
#if defined(__OPTIMIZE__)
constexpr std::size_t engine_stack_budget = std::size_t{1024} << 10;
#else
constexpr std::size_t engine_stack_budget = std::size_t{256} << 10;
#endif

}  // namespace

// Runs the function on the calling stack: with no thread to start, there is
// no fresh stack to be had.
double call_on_stack(std::size_t stack_bytes,
                     double (*function)(const stack_extent&, void*),
                     void* context)
{
    return function(stack_extent::from_here(std::min(stack_bytes, engine_stack_budget)), context);
}

std::size_t calls_waiting_for_a_stack()
{
    return 0;
}

// Has no cap to read: the engine gives memory until it has none.
std::uint64_t memory_left_under_cap()
{
    return std::numeric_limits<std::uint64_t>::max();
}

}  // namespace evaluate::detail
