// sanitizers.h -- which sanitizer the tests are built with, for the tests
// that cannot run under it.

// AddressSanitizer needs a vast address space; ThreadSanitizer cannot follow
// a million brackets.

#pragma once

#include <string>

#include "target_limits.h"

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool built_with_address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool built_with_thread_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool built_with_thread_sanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool built_with_thread_sanitizer = false;
#endif

// Empty where a test may recurse as deep as a million brackets; otherwise
// the reason it may not: the sanitizer's, or the target's.
inline std::string deep_recursion_unavailable()
{
    if (built_with_thread_sanitizer)
        return "built with ThreadSanitizer, whose record of a thread's calls holds those of "
               "about 30,000 open brackets, not more";
    return million_brackets_unavailable();
}
