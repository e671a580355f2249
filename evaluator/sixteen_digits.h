#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "character_blocks.h"

namespace evaluate::detail
{

// Sixteen characters at once as the digits of a number: how many digits lead
// them, and a leading run of digits as pairs (each a number from 0 to 99)
// and as one number. Each is the same few steps for any run of 0 to 16
// digits, with no branch or shift by its length: for the number reader,
// which meets runs of random lengths.

// What a run of count digits looks up, by the count of characters after it
// in the sixteen, 16 - count: in one object, so that one address reaches both.
struct run_lookups {
    // A load from window + 16 - count keeps the low four bits of the first
    // count characters, a digit's value, and clears the others.
    std::array<unsigned char, 32> window;
    // The inverses of the powers of five modulo 2^64.
    std::array<std::uint64_t, 17> inverse_powers_of_five;
};

inline constexpr run_lookups run_tables = [] {
    run_lookups tables{};
    for (int i = 0; i < 16; ++i) tables.window[i] = 0x0F;
    // By Newton's iteration.
    std::uint64_t power = 1;
    for (std::uint64_t& inverse : tables.inverse_powers_of_five) {
        inverse = power;  // right in the lowest three bits, as for any odd number
        for (int i = 0; i < 5; ++i) inverse *= 2 - power * inverse;
        power *= 5;
    }
    return tables;
}();
static_assert([] {
    std::uint64_t power = 1;
    for (std::uint64_t inverse : run_tables.inverse_powers_of_five) {
        if (power * inverse != 1)
            return false;
        power *= 5;
    }
    return true;
}());

#if CHARACTER_BLOCKS_SSE2

namespace digit_lanes
{

// A character a byte lane, the first in the lowest.
using characters = __m128i;
// A pair of digits a 16-bit lane.
using pairs = __m128i;

inline characters load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// A constant that the compiler cannot see into, so that it keeps the one
// instruction asked for: it makes a product with a known factor shifts and
// adds, four instructions for one, and a comparison with a known bound two.
inline __m128i opaque(__m128i constant)
{
    asm("" : "+x"(constant));
    return constant;
}

// Bit i set where character i is no digit: c - '0' moved so that the digits
// are the ten smallest signed bytes.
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

// A lane of two digits, d0 + 256 * d1, times 0x0A01 is d0 + 256 * (10 * d0 +
// d1) modulo 2^16: the pair in the high byte.
inline pairs pairs_of(characters digits)
{
    return _mm_srli_epi16(_mm_mullo_epi16(digits, opaque(_mm_set1_epi16(0x0A01))), 8);
}

template <int i>
int pair(pairs p)
{
    return _mm_extract_epi16(p, i);
}

// Pairs make fours and fours eights, each the sum of two lanes' products,
// and the two eights one number.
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

}  // namespace digit_lanes

#elif CHARACTER_BLOCKS_NEON

namespace digit_lanes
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

// Pairs make fours in the vector, as in a word below; the two words of fours
// make eights each.
inline std::uint64_t value(pairs p)
{
    const uint32x4_t fours = vshrq_n_u32(vmulq_n_u32(vreinterpretq_u32_u16(p), 100 << 16 | 1), 16);
    const uint64x2_t words = vreinterpretq_u64_u32(fours);
    auto eight = [](std::uint64_t word) { return (word * (std::uint64_t{10000} << 32 | 1)) >> 32; };
    return eight(vgetq_lane_u64(words, 0)) * 100000000 + eight(vgetq_lane_u64(words, 1));
}

}  // namespace digit_lanes

#else

namespace digit_lanes
{

// Eight characters a word, the first in the low byte.
struct characters {
    std::uint64_t first, second;
};
// Four pairs a word, each in the low byte of a 16-bit lane.
using pairs = characters;

inline characters load(const char* p)
{
    return {eight_at(p), eight_at(p + 8)};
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
    return {x.first & eight_at(window), x.second & eight_at(window + 8)};
}

// As in a 16-bit lane, with the high byte of the lane before in the low
// byte, which is masked off.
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

// Pairs make fours and fours eights, each with one product: the higher part
// of the product holds the lower part times the factor plus the higher
// part, and no two of its terms meet.
inline std::uint64_t value(pairs p)
{
    auto eight = [](std::uint64_t word) {
        const std::uint64_t fours = ((word * (100 << 16 | 1)) >> 16) & 0x0000FFFF0000FFFF;
        return (fours * (std::uint64_t{10000} << 32 | 1)) >> 32;
    };
    return eight(p.first) * 100000000 + eight(p.second);
}

}  // namespace digit_lanes

#endif

// How many digits lead the characters, at most `most` (15 or 16).
template <int most>
std::size_t leading_digits(digit_lanes::characters x)
{
    return static_cast<std::size_t>(
        std::countr_zero(digit_lanes::others(x) | std::uint32_t{1} << most));
}

// The digits of the first count characters (all digits, count at most 16)
// in pairs, zeros after them.
inline digit_lanes::pairs run_pairs(digit_lanes::characters x, std::size_t count)
{
    return digit_lanes::pairs_of(digit_lanes::run(x, count));
}

// The integer that the first count characters spell (all digits, count at
// most 16). The sixteen places read as one number, the run's digits and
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
