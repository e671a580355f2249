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

#if CHARACTER_BLOCKS_SSE2

inline block_classes classify_block(const char* block)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
    auto mask = [](__m128i low_marks, __m128i high_marks) {
        return static_cast<block_mask>(_mm_movemask_epi8(low_marks)) |
               static_cast<block_mask>(_mm_movemask_epi8(high_marks)) << 16;
    };
    // c - '0' below 10, unsigned: moved so that '0' is the smallest signed
    // byte, the digits are the ten smallest.
    auto digits = [](__m128i x) {
        return _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - '0'))), _mm_set1_epi8(-128 + 10));
    };
    auto equal = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    return {mask(digits(low), digits(high)),
            mask(equal(low, '.'), equal(high, '.')),
            mask(equal(low, ' '), equal(high, ' '))};
}

#elif CHARACTER_BLOCKS_NEON

inline block_classes classify_block(const char* block)
{
    const uint8x16_t low = vld1q_u8(reinterpret_cast<const std::uint8_t*>(block));
    const uint8x16_t high = vld1q_u8(reinterpret_cast<const std::uint8_t*>(block + 16));
    // Each marked byte keeps the bit of its place within its eight; three
    // pairwise sums gather sixteen bytes' bits into two.
    auto mask = [](uint8x16_t low_marks, uint8x16_t high_marks) {
        const uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        uint8x16_t sums = vpaddq_u8(vandq_u8(low_marks, place), vandq_u8(high_marks, place));
        sums = vpaddq_u8(sums, sums);
        sums = vpaddq_u8(sums, sums);
        return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
    };
    auto digits = [](uint8x16_t x) { return vcltq_u8(vsubq_u8(x, vdupq_n_u8('0')), vdupq_n_u8(10)); };
    auto equal = [](uint8x16_t x, char c) { return vceqq_u8(x, vdupq_n_u8(c)); };
    return {mask(digits(low), digits(high)),
            mask(equal(low, '.'), equal(high, '.')),
            mask(equal(low, ' '), equal(high, ' '))};
}

#else

namespace words
{

constexpr std::uint64_t high_bits = 0x8080808080808080;

// The high bit of each byte of word that is a digit.
inline std::uint64_t digit_bytes(std::uint64_t word)
{
    std::uint64_t low_bits = word & ~high_bits;
    std::uint64_t from_zero = low_bits + 0x5050505050505050;  // high bit set from '0' up
    std::uint64_t past_nine = low_bits + 0x4646464646464646;  // high bit set past '9'
    return from_zero & ~past_nine & ~word & high_bits;
}

// The high bit of each byte of word that is c.
inline std::uint64_t bytes_equal(std::uint64_t word, char c)
{
    std::uint64_t differ = word ^ (0x0101010101010101 * static_cast<unsigned char>(c));
    return ~(((differ & ~high_bits) + ~high_bits) | differ) & high_bits;
}

// The high bits of the eight bytes as eight bits, the first byte's lowest:
// the product moves each byte's bit to its own place in the top byte, and
// no two of its terms meet.
inline block_mask gathered(std::uint64_t marks)
{
    return static_cast<block_mask>(((marks >> 7) * 0x0102040810204080) >> 56);
}

}  // namespace words

inline block_classes classify_block(const char* block)
{
    block_classes classes{0, 0, 0};
    for (int i = 0; i < block_size / 8; ++i) {
        const std::uint64_t word = eight_at(block + 8 * i);
        classes.digits |= words::gathered(words::digit_bytes(word)) << 8 * i;
        classes.points |= words::gathered(words::bytes_equal(word, '.')) << 8 * i;
        classes.spaces |= words::gathered(words::bytes_equal(word, ' ')) << 8 * i;
    }
    return classes;
}

#endif

}  // namespace evaluate::detail
