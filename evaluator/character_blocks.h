#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The vector unit where there is one that every build for the target has:
// SSE2 on x86, NEON on 64-bit ARM. Anywhere else, or where the build asks
// for it, eight characters a word at a time, with the same masks.
#if !WORD_AT_A_TIME && defined(__SSE2__)
#define CHARACTER_BLOCKS_SSE2 1
#include <emmintrin.h>
#elif !WORD_AT_A_TIME && defined(__aarch64__) && defined(__ARM_NEON)
#define CHARACTER_BLOCKS_NEON 1
#include <arm_neon.h>
#endif

namespace evaluate::detail
{

// The characters of a block, one bit each in these masks, bit i for the
// block's i-th character: which are digits, which points, which spaces.
// Scanners find runs with them, a block at a time instead of a character.
constexpr int block_size = 32;
using block_mask = std::uint32_t;

// Long runs are tested a longer stretch at a time, for whether all of it
// is of one kind.
constexpr int run_block_size = 128;

struct block_classes {
    block_mask digits, points, spaces;
};

// The number of characters before the first that mask leaves out.
inline int leading(block_mask mask)
{
    return std::countr_one(mask);
}

// Eight characters as a word, the first in the low byte.
inline std::uint64_t eight_at(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        // The bytes in the opposite order, in standard C++: compilers make
        // one instruction of it.
        word = (word & 0x00FF00FF00FF00FF) << 8 | (word >> 8 & 0x00FF00FF00FF00FF);
        word = (word & 0x0000FFFF0000FFFF) << 16 | (word >> 16 & 0x0000FFFF0000FFFF);
        word = word << 32 | word >> 32;
    }
    return word;
}

// Each unit below works on sixteen characters at a time, a lane each, with
// the same operations: load them, mark the digits, mark one character, join
// two markings as either or both, and gather the marks of a block's two
// halves into a mask; for long runs, whether a unit is all marked and
// whether a run block holds only digits.
#if CHARACTER_BLOCKS_SSE2

namespace lanes
{

using marks = __m128i;

inline marks load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// c - '0' below 10, unsigned: moved so that '0' is the smallest signed byte,
// the digits are the ten smallest.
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

// Whether the run_block_size characters from p are all digits: the largest
// c - '0', unsigned, is at most 9. Half the steps of marking their digits.
inline bool all_digits(const char* p)
{
    const marks zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    marks largest = _mm_sub_epi8(load(p), zero);
    for (int i = 16; i < run_block_size; i += 16)
        largest = _mm_max_epu8(largest, _mm_sub_epi8(load(p + i), zero));
    return all(_mm_cmpeq_epi8(_mm_max_epu8(largest, nine), nine));
}

}  // namespace lanes

#elif CHARACTER_BLOCKS_NEON

namespace lanes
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

// Each marked byte keeps the bit of its place within its eight; three
// pairwise sums gather the thirty-two bytes' bits into four.
inline block_mask mask(marks low, marks high)
{
    const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t sums = vpaddq_u8(vandq_u8(low, place), vandq_u8(high, place));
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
}

}  // namespace lanes

#else

namespace lanes
{

// Sixteen characters as two words, a mark in the high bit of each byte.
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

// The high bits of a word's eight bytes as eight bits, the first byte's
// lowest: the product moves each byte's bit to its own place in the top
// byte, and no two of its terms meet.
inline block_mask gathered(std::uint64_t word)
{
    return static_cast<block_mask>(((word >> 7) * 0x0102040810204080) >> 56);
}

inline block_mask mask(marks low, marks high)
{
    return gathered(low.first) | gathered(low.second) << 8 | gathered(high.first) << 16 |
           gathered(high.second) << 24;
}

}  // namespace lanes

#endif

inline block_classes classify_block(const char* block)
{
    using namespace lanes;
    const marks low = load(block), high = load(block + 16);
    return {mask(digits(low), digits(high)),
            mask(equal(low, '.'), equal(high, '.')),
            mask(equal(low, ' '), equal(high, ' '))};
}

// The characters of a number, digits, points and spaces, in one mask: joined
// before they are gathered, for the scans over long numbers.
inline block_mask number_characters(const char* block)
{
    using namespace lanes;
    auto in_number = [](marks x) {
        return either(digits(x), either(equal(x, '.'), equal(x, ' ')));
    };
    return mask(in_number(load(block)), in_number(load(block + 16)));
}

// Whether the run_block_size characters from p are all digits, or all
// spaces: a long run is mostly of one kind, and one test of the whole
// stretch costs a fraction of its blocks' masks, so that reading such a run
// keeps up with the file's read.
inline bool run_of_digits(const char* p)
{
    return lanes::all_digits(p);
}

inline bool run_of_spaces(const char* p)
{
    using namespace lanes;
    marks spaces = equal(load(p), ' ');
    for (int i = 16; i < run_block_size; i += 16) spaces = both(spaces, equal(load(p + i), ' '));
    return all(spaces);
}

// The characters of a block that are any of those given, in one mask.
template <char First, char... Others>
inline block_mask any_of(const char* block)
{
    using namespace lanes;
    auto marked = [](marks x) {
        marks any = equal(x, First);
        ((any = either(any, equal(x, Others))), ...);
        return any;
    };
    return mask(marked(load(block)), marked(load(block + 16)));
}

}  // namespace evaluate::detail
