// digit_lanes.h -- lanes.h's digit arithmetic with NEON. Included by lanes.h
// alone, after neon/character_lanes.h, whose mask() it uses;
// sixteen_digits.h describes the method.

#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace evaluate::detail::digit_lanes
{

using characters = uint8x16_t;
using pairs = uint16x8_t;

inline characters load(const char* p)
{
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

inline std::uint32_t others(characters x)
{
    return lanes::mask(vcgtq_u8(vsubq_u8(x, vdupq_n_u8('0')), vdupq_n_u8(9)), vdupq_n_u8(0));
}

inline characters run(characters x, std::size_t count)
{
    return vandq_u8(x, vld1q_u8(run_tables.window.data() + 16 - count));
}

inline pairs pairs_of(characters digits)
{
    return vshrq_n_u16(vmulq_n_u16(vreinterpretq_u16_u8(digits), 0x0A01), 8);
}

template <int i>
int pair(pairs p)
{
    return vgetq_lane_u16(p, i);
}

// Makes fours of pairs in the vector, by the product words/digit_lanes.h
// makes in a word, then eights of each word of fours.
inline std::uint64_t value(pairs p)
{
    const uint32x4_t fours = vshrq_n_u32(vmulq_n_u32(vreinterpretq_u32_u16(p), 100 << 16 | 1), 16);
    const uint64x2_t words = vreinterpretq_u64_u32(fours);
    auto eight = [](std::uint64_t word) { return (word * (std::uint64_t{10000} << 32 | 1)) >> 32; };
    return eight(vgetq_lane_u64(words, 0)) * 100000000 + eight(vgetq_lane_u64(words, 1));
}

}  // namespace evaluate::detail::digit_lanes
