// digit_lanes.h -- lanes.h's digit arithmetic with SSE2. Included by lanes.h
// alone, after sse2/character_lanes.h; sixteen_digits.h describes the method.

#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace evaluate::detail::digit_lanes
{

// A character a byte lane, the first in the lowest.
using characters = __m128i;
// A pair of digits a 16-bit lane.
using pairs = __m128i;

inline characters load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Hides a constant from the compiler, so that it keeps the one instruction
// asked for: it would make a product with a known factor shifts and adds,
// four instructions for one, and a comparison with a known bound two.
inline __m128i opaque(__m128i constant)
{
    asm("" : "+x"(constant));
    return constant;
}

// Moves c - '0' so that the digits are the ten smallest signed bytes.
inline std::uint32_t others(characters x)
{
    const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - '0')));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpgt_epi8(moved, opaque(_mm_set1_epi8(-128 + 9)))));
}

inline characters run(characters x, std::size_t count)
{
    return _mm_and_si128(
        x, load(reinterpret_cast<const char*>(run_tables.window.data()) + 16 - count));
}

// Multiplies a lane of two digits, d0 + 256 * d1, by 0x0A01, giving
// d0 + 256 * (10 * d0 + d1) modulo 2^16: the pair in the high byte.
inline pairs pairs_of(characters digits)
{
    return _mm_srli_epi16(_mm_mullo_epi16(digits, opaque(_mm_set1_epi16(0x0A01))), 8);
}

template <int i>
int pair(pairs p)
{
    return _mm_extract_epi16(p, i);
}

// Makes fours of pairs and eights of fours, each the sum of two lanes'
// products (pmaddwd), and one number of the two eights.
inline std::uint64_t value(pairs p)
{
    const __m128i fours = _mm_madd_epi16(p, _mm_set1_epi32(1 << 16 | 100));
    const __m128i eights =
        _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(1 << 16 | 10000));
    const __m128i sixteen = _mm_add_epi64(_mm_mul_epu32(eights, _mm_set_epi32(0, 0, 0, 100000000)),
                                          _mm_srli_epi64(eights, 32));
    std::uint64_t number;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&number), sixteen);
    return number;
}

}  // namespace evaluate::detail::digit_lanes
