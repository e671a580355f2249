// sanitizers.h -- whether the tests are built with AddressSanitizer, for the
// tests that cannot run under it.

// AddressSanitizer needs a vast address space.

#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool built_with_address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif
