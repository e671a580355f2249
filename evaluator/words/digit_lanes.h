// digit_lanes.h -- lanes.h's digit arithmetic in SWAR, eight characters a
// 64-bit word. Included by lanes.h alone, after words/character_lanes.h,
// whose words and marks it uses; sixteen_digits.h describes the method.

#pragma once

#include <cstddef>
#include <cstdint>

namespace evaluate::detail::digit_lanes
{

// Eight characters a word, the first in the low byte.
struct characters {
    std::uint64_t first, second;
};
// Four pairs a word, each in the low byte of a 16-bit lane.
using pairs = characters;

inline characters load(const char* p)
{
    return {lanes::eight_at(p), lanes::eight_at(p + 8)};
}

inline std::uint32_t others(characters x)
{
    return ~(lanes::gathered(lanes::digit_bytes(x.first)) |
             lanes::gathered(lanes::digit_bytes(x.second)) << 8) &
           0xFFFF;
}

inline characters run(characters x, std::size_t count)
{
    const char* window = reinterpret_cast<const char*>(run_tables.window.data()) + 16 - count;
    return {x.first & lanes::eight_at(window), x.second & lanes::eight_at(window + 8)};
}

// Makes pairs as in a 16-bit lane; the high byte of the lane before lands in
// the low byte and is masked off.
inline pairs pairs_of(characters digits)
{
    auto in_word = [](std::uint64_t word) { return (word * 0x0A01 >> 8) & 0x00FF00FF00FF00FF; };
    return {in_word(digits.first), in_word(digits.second)};
}

template <int i>
int pair(pairs p)
{
    return static_cast<int>((i < 4 ? p.first : p.second) >> (16 * (i % 4)) & 0xFF);
}

// Makes fours of pairs and eights of fours, each with one product: its
// higher part holds the lower part times the factor plus the higher part,
// and no two of its terms meet.
inline std::uint64_t value(pairs p)
{
    auto eight = [](std::uint64_t word) {
        const std::uint64_t fours = ((word * (100 << 16 | 1)) >> 16) & 0x0000FFFF0000FFFF;
        return (fours * (std::uint64_t{10000} << 32 | 1)) >> 32;
    };
    return eight(p.first) * 100000000 + eight(p.second);
}

}  // namespace evaluate::detail::digit_lanes
