// scientific.h -- the line for a double, in that C runtime's scientific text,
// and the 17 digits it is rounded from.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace evaluate::detail
{

// Returns the line for a double, without its line end: the 32-bit Windows C
// runtime's scientific text with six digits after the point, then eight
// zeros, and four exponent digits: "1.40000000000000E+0001" for 14, and
// "1.#INF0000000000E+0000", "-1.#IND0000000000E+0000" or
// "1.#QNAN000000000E+0000" for the specials. Independent of the
// floating-point mode; raises no exception flag.
std::string scientific_line(double value);

// The length of the longest line: 23 characters, as "-1.#QNAN000000000E+0000"
// or "-1.40000000000000E+0001".
constexpr std::size_t longest_line = 23;

// Writes scientific_line(value) into text, with no allocation, and returns
// its length.
std::size_t write_scientific_line(double value, std::span<char, longest_line> text);

// The 17 most significant digits of a finite magnitude, correctly rounded
// (ties to even), as an integer from 10^16 to 10^17 - 1, and the power of ten
// of the first: 14 has 14000000000000000 and 1, and 0 has 0 and 0. That C
// runtime made its text from them.
struct seventeen_digits {
    std::uint64_t digits;
    int exponent;
    bool operator==(const seventeen_digits&) const = default;
};

// Computes the digits from the bits with 128-bit integers for magnitudes from
// 2^-9 to 2^54 where the compiler has them (64-bit machines), else with
// to_chars.
seventeen_digits digits_of(double magnitude);

// Computes the digits with to_chars.
seventeen_digits digits_by_to_chars(double magnitude);

}  // namespace evaluate::detail
