// sanitizers.h -- which sanitizer the tests are built with, for the tests
// that cannot run under it.

// AddressSanitizer and ThreadSanitizer need a vast address space.

#pragma once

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
