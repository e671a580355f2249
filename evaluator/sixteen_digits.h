// sixteen_digits.h -- sixteen characters at once as a number's digits: how
// many lead, and a leading run as pairs and as one integer.

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "lanes.h"

namespace evaluate::detail
{

// Each result takes the same few steps for any run of 0 to 16 digits, with
// no branch or shift by its length, since the number reader meets runs of
// random lengths. Pairs are numbers from 0 to 99. Built on the back end that
// lanes.h picks.
//
// The arithmetic is the known way of reading decimal digits in parallel,
// in a SIMD register or in 64-bit words (SWAR), as Daniel Lemire
// describes it for eight digits ("Number Parsing at a Gigabyte per Second",
// Software: Practice and Experience, 2021, and his blog) and Wojciech Muła
// in his articles on SIMD number conversion; simdjson and fast_float read
// digits so. Two digits d0 and d1, a byte each, read as one 16-bit number
// d0 + 256 * d1, times 0x0A01 (1 + 10 * 256) hold the pair 10 * d0 + d1 in
// the high byte. Pairs make fours with the factor 100, and fours eights
// with 10000, in the same way: on SSE2 by the multiply-add of 16-bit lanes
// (pmaddwd), in a word by one product whose terms do not meet. A run of any
// length is read alike: the sliding window of run_lookups.h cuts it out of
// the sixteen characters, and run_value() divides the sixteen-digit number
// by the power of ten that the zeros after the run make. That division is
// exact, and so a shift and a product with a modular inverse (the exact
// division by a constant of Hacker's Delight, chapter 10, and of Granlund
// and Montgomery, "Division by Invariant Integers using Multiplication",
// PLDI 1994).

// Marks the characters that are no digit among the 32 from p, bit i for the
// i-th: a plain number's whole part, point and fraction in one mask.
inline std::uint32_t non_digits(const char* p)
{
    return digit_lanes::others(digit_lanes::load(p)) |
           digit_lanes::others(digit_lanes::load(p + 16)) << 16;
}

// Counts the digits that lead, as a mask of non-digits marks them, at most
// `most` (15 or 16).
template <int most>
std::size_t leading_digits(std::uint32_t non_digits)
{
    return static_cast<std::size_t>(std::countr_zero(non_digits | std::uint32_t{1} << most));
}

// Returns the digits of the first count characters (all digits, count at
// most 16) in pairs, zeros after them.
inline digit_lanes::pairs run_pairs(digit_lanes::characters x, std::size_t count)
{
    return digit_lanes::pairs_of(digit_lanes::run(x, count));
}

// Returns the integer that the first count characters spell (all digits,
// count at most 16). The sixteen places as one number, the run's digits and
// zeros after them, are its value times 10^(16 - count); the division is
// exact, so a shift divides by the power of two, and a product with the
// inverse of the power of five modulo 2^64 by the rest.
inline std::uint64_t run_value(digit_lanes::characters x, std::size_t count)
{
    const std::size_t zeros = 16 - count;
    return (digit_lanes::value(run_pairs(x, count)) >> zeros) *
           run_tables.inverse_powers_of_five[zeros];
}

}  // namespace evaluate::detail
