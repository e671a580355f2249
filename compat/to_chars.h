// to_chars.h -- std::to_chars of a double in scientific notation for a C++
// library that lacks it (libc++ 13, as emscripten 3.1.6 ships), given to
// every source by the build file where its check finds it missing.

#pragma once

#include <charconv>
#include <cstdio>

namespace std
{

// Writes value with precision digits after the point, through the C
// library's printf, which rounds the exact decimal value correctly. Takes
// the scientific format only, the one asked of it here, and needs a byte
// beyond the text for printf's terminating zero; refuses anything else as a
// range too small.
inline to_chars_result to_chars(
    char* first, char* last, double value, chars_format format, int precision)
{
    const ptrdiff_t room = last - first;
    const int length = format == chars_format::scientific
                           ? snprintf(first, static_cast<size_t>(room), "%.*e", precision, value)
                           : -1;
    if (length < 0 || length >= room)
        return {last, errc::value_too_large};
    return {first + length, errc{}};
}

}  // namespace std
