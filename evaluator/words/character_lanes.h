// character_lanes.h -- lanes.h's character marks in SWAR, eight characters a
// 64-bit word, for any target. Included by lanes.h alone, which picks it.

#pragma once

// Marks a byte by its high bit. The usual SWAR tests: sums that carry into a
// byte's high bit exactly where it is in a range or equal to a character,
// the high bits kept out so that no carry crosses into the next byte, as
// Hacker's Delight (section 6-1) finds a zero byte.

#include <bit>
#include <cstdint>
#include <cstring>

namespace evaluate::detail::lanes
{

// Loads eight characters as a word, the first in the low byte.
inline std::uint64_t eight_at(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        // Swaps the bytes in standard C++; compilers make one instruction of it.
        word = (word & 0x00FF00FF00FF00FF) << 8 | (word >> 8 & 0x00FF00FF00FF00FF);
        word = (word & 0x0000FFFF0000FFFF) << 16 | (word >> 16 & 0x0000FFFF0000FFFF);
        word = word << 32 | word >> 32;
    }
    return word;
}

// Holds sixteen characters as two words, a mark in the high bit of each byte.
struct marks {
    std::uint64_t first, second;
};

constexpr std::uint64_t high_bits = 0x8080808080808080;

inline marks load(const char* p)
{
    return {eight_at(p), eight_at(p + 8)};
}

inline std::uint64_t digit_bytes(std::uint64_t word)
{
    std::uint64_t low_bits = word & ~high_bits;
    std::uint64_t from_zero = low_bits + 0x5050505050505050;  // high bit set from '0' up
    std::uint64_t past_nine = low_bits + 0x4646464646464646;  // high bit set past '9'
    return from_zero & ~past_nine & ~word & high_bits;
}

inline std::uint64_t bytes_equal(std::uint64_t word, char c)
{
    std::uint64_t differ = word ^ (0x0101010101010101 * static_cast<unsigned char>(c));
    return ~(((differ & ~high_bits) + ~high_bits) | differ) & high_bits;
}

inline marks digits(marks x)
{
    return {digit_bytes(x.first), digit_bytes(x.second)};
}

inline marks equal(marks x, char c)
{
    return {bytes_equal(x.first, c), bytes_equal(x.second, c)};
}

inline marks either(marks a, marks b)
{
    return {a.first | b.first, a.second | b.second};
}

inline marks both(marks a, marks b)
{
    return {a.first & b.first, a.second & b.second};
}

inline bool all(marks x)
{
    return (x.first & x.second) == high_bits;
}

inline bool all_digits(const char* p)
{
    marks marked = digits(load(p));
    for (int i = 16; i < run_block_size; i += 16) marked = both(marked, digits(load(p + i)));
    return all(marked);
}

// Gathers the high bits of a word's eight bytes into eight bits, the first
// byte's lowest: the product moves each byte's bit to its own place in the
// top byte, and no two of its terms meet.
inline block_mask gathered(std::uint64_t word)
{
    return static_cast<block_mask>(((word >> 7) * 0x0102040810204080) >> 56);
}

inline block_mask mask(marks low, marks high)
{
    return gathered(low.first) | gathered(low.second) << 8 | gathered(high.first) << 16 |
           gathered(high.second) << 24;
}

}  // namespace evaluate::detail::lanes
