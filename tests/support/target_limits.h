// target_limits.h -- what the target the tests are built for cannot do, for
// the tests that need it: threads, the caller's floating-point environment,
// a million open brackets.

// A WebAssembly module under node runs on one thread, rounds to nearest
// only and keeps no exception flags (its <cfenv> is a stub), and recurses
// on the engine's call stack, which cannot be grown.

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

// Empty where the deep stack holds a million open brackets; otherwise the
// reason it does not.
inline std::string million_brackets_unavailable()
{
    if (built_for_webassembly)
        return "built for WebAssembly, whose engine's call stack, which cannot be grown, holds "
               "about a thousand open brackets, not a million";
    return "";
}
