#pragma once

// Whether a test may recurse as deep as a million brackets.

#include <string>

#if defined(__SANITIZE_THREAD__)
#define EVALUATE_TESTS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define EVALUATE_TESTS_THREAD_SANITIZER 1
#endif
#endif

// Empty where it may; otherwise the reason it may not.
inline std::string deep_recursion_unavailable()
{
#if defined(EVALUATE_TESTS_THREAD_SANITIZER)
    return "built with ThreadSanitizer, whose record of a thread's calls holds those of about "
           "30,000 open brackets, not more";
#else
    return "";
#endif
}
