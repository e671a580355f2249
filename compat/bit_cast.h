// bit_cast.h -- std::bit_cast for a C++ library that lacks it (libc++ 13, as
// emscripten 3.1.6 ships), given to every source by the build file where its
// check finds it missing.

#pragma once

#include <type_traits>

namespace std
{

// Reads the bits of from as a To, as the compiler's builtin does.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

}  // namespace std
