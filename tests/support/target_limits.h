// target_limits.h -- what the target the tests are built for cannot do, for
// the tests that need it: threads, the caller's floating-point environment.

// A WebAssembly module under node runs on one thread, and rounds to nearest
// only and keeps no exception flags (its <cfenv> is a stub).

#pragma once

#include <string>

#if defined(__wasm__)
inline constexpr bool built_for_webassembly = true;
#else
inline constexpr bool built_for_webassembly = false;
#endif

// Empty where a test may start threads; otherwise the reason it may not.
inline std::string threads_unavailable()
{
    if (built_for_webassembly)
        return "built for WebAssembly, which runs on one thread here";
    return "";
}

// Empty where a test may set the caller's rounding mode and exception flags;
// otherwise the reason it may not.
inline std::string floating_point_environment_unavailable()
{
    if (built_for_webassembly)
        return "built for WebAssembly, which rounds to nearest only and keeps no exception "
               "flags: its <cfenv> is a stub";
    return "";
}
