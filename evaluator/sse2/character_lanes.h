// character_lanes.h -- lanes.h's character marks with SSE2, which every
// x86-64 CPU has. Included by lanes.h alone, which picks it.

#pragma once

#include <emmintrin.h>

namespace evaluate::detail::lanes
{

using marks = __m128i;

inline marks load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Tests c - '0' below 10, unsigned, by moving '0' to the smallest signed
// byte, so that the digits are the ten smallest.
inline marks digits(marks x)
{
    return _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                          _mm_set1_epi8(-128 + 10));
}

inline marks equal(marks x, char c)
{
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(c));
}

inline marks either(marks a, marks b)
{
    return _mm_or_si128(a, b);
}

inline marks both(marks a, marks b)
{
    return _mm_and_si128(a, b);
}

inline block_mask mask(marks low, marks high)
{
    return static_cast<block_mask>(_mm_movemask_epi8(low)) |
           static_cast<block_mask>(_mm_movemask_epi8(high)) << 16;
}

inline bool all(marks x)
{
    return _mm_movemask_epi8(x) == 0xFFFF;
}

// Tests that the largest c - '0', unsigned, is at most 9: half the steps of
// marking the digits.
inline bool all_digits(const char* p)
{
    const marks zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    marks largest = _mm_sub_epi8(load(p), zero);
    for (int i = 16; i < run_block_size; i += 16)
        largest = _mm_max_epu8(largest, _mm_sub_epi8(load(p + i), zero));
    return all(_mm_cmpeq_epi8(_mm_max_epu8(largest, nine), nine));
}

}  // namespace evaluate::detail::lanes
