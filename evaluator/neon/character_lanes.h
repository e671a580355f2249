// character_lanes.h -- lanes.h's character marks with NEON, which every
// 64-bit ARM CPU has. Included by lanes.h alone, which picks it.

#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace evaluate::detail::lanes
{

using marks = uint8x16_t;

inline marks load(const char* p)
{
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

inline marks digits(marks x)
{
    return vcltq_u8(vsubq_u8(x, vdupq_n_u8('0')), vdupq_n_u8(10));
}

inline marks equal(marks x, char c)
{
    return vceqq_u8(x, vdupq_n_u8(static_cast<std::uint8_t>(c)));
}

inline marks either(marks a, marks b)
{
    return vorrq_u8(a, b);
}

inline marks both(marks a, marks b)
{
    return vandq_u8(a, b);
}

inline bool all(marks x)
{
    return vminvq_u8(x) == 0xFF;
}

inline bool all_digits(const char* p)
{
    const marks zero = vdupq_n_u8('0');
    marks largest = vsubq_u8(load(p), zero);
    for (int i = 16; i < run_block_size; i += 16)
        largest = vmaxq_u8(largest, vsubq_u8(load(p + i), zero));
    return vmaxvq_u8(largest) <= 9;
}

// Gathers the marks with three pairwise sums, since NEON has no movemask:
// each marked byte keeps the bit of its place within its eight, and the sums
// gather the thirty-two bytes' bits into four.
inline block_mask mask(marks low, marks high)
{
    const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t sums = vpaddq_u8(vandq_u8(low, place), vandq_u8(high, place));
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
}

}  // namespace evaluate::detail::lanes
