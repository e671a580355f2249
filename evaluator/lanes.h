// lanes.h -- the choice of SIMD back end for sixteen characters at a time,
// and the contract every back end meets.

#pragma once

// Looks at sixteen characters at once, a lane each, through one of three back
// ends, a folder each with the same two files and names: sse2/, neon/, and
// words/ (SWAR: eight characters in each of two 64-bit words). This header
// picks the back end, once for the build, and states what every one
// provides; character_blocks.h and sixteen_digits.h build on those names
// alone, and the same tests hold each back end to the same answers.

#include <cstddef>
#include <cstdint>

#include "run_lookups.h"

namespace evaluate::detail
{

// The characters a block's masks mark, one bit each, bit i for the block's
// i-th character: two loads of sixteen.
constexpr int block_size = 32;
using block_mask = std::uint32_t;

// The stretch of a long run tested at once for whether all of it is of one
// kind.
constexpr int run_block_size = 128;

}  // namespace evaluate::detail

// Picks the SIMD unit every build for the target has: SSE2 on x86, NEON on
// 64-bit ARM; anywhere else, or where the build asks (WORD_AT_A_TIME), SWAR.
#if !WORD_AT_A_TIME && defined(__SSE2__)
#include "sse2/character_lanes.h"
#include "sse2/digit_lanes.h"
#elif !WORD_AT_A_TIME && defined(__aarch64__) && defined(__ARM_NEON)
#include "neon/character_lanes.h"
#include "neon/digit_lanes.h"
#else
#include "words/character_lanes.h"
#include "words/digit_lanes.h"
#endif

// States what every back end provides, each name's contract in one line, and
// checks its type for the back end built: a function converts to a pointer
// of no other type (unevaluated, so it makes no code). A lane is a
// character's place among sixteen, lane 0 the first. p points to characters
// that may be read, at any alignment.

// Marks characters by kind, to find runs a block at a time.
namespace evaluate::detail::lanes
{
// marks: sixteen lanes, characters as load() gives them, or each marked or not.
// load(p): the sixteen characters from p.
static_assert(sizeof(static_cast<marks (*)(const char*)>(load)));
// digits(x): the lanes of x that hold '0' to '9' marked, the others not.
static_assert(sizeof(static_cast<marks (*)(marks)>(digits)));
// equal(x, c): the lanes of x that hold c marked, the others not.
static_assert(sizeof(static_cast<marks (*)(marks, char)>(equal)));
// either(a, b): the lanes marked in a or in b or in both.
static_assert(sizeof(static_cast<marks (*)(marks, marks)>(either)));
// both(a, b): the lanes marked in both a and b.
static_assert(sizeof(static_cast<marks (*)(marks, marks)>(both)));
// mask(low, high): bit i set where lane i of low is marked, bit 16 + i where lane i of high is.
static_assert(sizeof(static_cast<block_mask (*)(marks, marks)>(mask)));
// all(x): whether every lane of x is marked.
static_assert(sizeof(static_cast<bool (*)(marks)>(all)));
// all_digits(p): whether the run_block_size characters from p are all digits.
static_assert(sizeof(static_cast<bool (*)(const char*)>(all_digits)));
}  // namespace evaluate::detail::lanes

// Reads sixteen characters as the digits of a number.
namespace evaluate::detail::digit_lanes
{
// characters: sixteen lanes of a character each.
// pairs: eight lanes of a number from 0 to 99 each, pair i from lanes 2i and 2i + 1.
// load(p): the sixteen characters from p.
static_assert(sizeof(static_cast<characters (*)(const char*)>(load)));
// others(x): bit i set where lane i holds no digit, bits 16 to 31 clear.
static_assert(sizeof(static_cast<std::uint32_t (*)(characters)>(others)));
// run(x, count): the values of the first count lanes' digits (count <= 16), zeros after.
static_assert(sizeof(static_cast<characters (*)(characters, std::size_t)>(run)));
// pairs_of(x): of lanes holding values 0 to 9, pair i is 10 * lane 2i + lane 2i + 1.
static_assert(sizeof(static_cast<pairs (*)(characters)>(pairs_of)));
// pair<i>(p): pair i of p, for i from 0 to 7.
static_assert(sizeof(static_cast<int (*)(pairs)>(pair<0>)));
// value(p): the sixteen-digit number whose digits are the pairs', pair 0 first.
static_assert(sizeof(static_cast<std::uint64_t (*)(pairs)>(value)));
}  // namespace evaluate::detail::digit_lanes
