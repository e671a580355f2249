// binade_steps.h -- what a digit after the point adds to a number: each
// place's divisor, the value a place no longer moves, and a binade's steps.

#pragma once

// The number reader adds a fraction's digits as integer steps of the
// binade.
//
// Why a step depends only on the binade, the place, the digit and the parity
//
// After the point the reader adds a digit d at place k (k is 1 for the first
// character after the point) as the x87 FPU does: the quotient
// d / divisors[k] in extended precision (a 64-bit significand), the value
// plus the quotient in extended precision, and that sum rounded to a double
// when it is stored. Take a value of at least 1, in the binade
// [2^e, 2^(e+1)), where it is m * 2^(e-52) for an integer m from 2^52 to
// 2^53 - 1.
//
// 1. The quotient depends on d and k alone.
// 2. In the binade the extended numbers are 2^(e-63) apart, 2^11 times
//    closer than the doubles. The value, a double, is one of them, so the
//    extended sum is the value plus the quotient rounded to that spacing:
//    the value plus j * 2^(e-63), where j depends on e, k and d, and not
//    on m (a tie there goes to the even j, and m * 2^11 is even).
// 3. Storing the sum as a double rounds m + j / 2^11 to the nearest
//    integer. That adds the same integer to every m, but for a tie, where
//    j / 2^11 is an integer and a half: that goes to the even one of the
//    two nearest integers, and which of them is even depends on whether m
//    is.
//
// So while the sum stays in the binade, a digit d at place k moves m by a
// step that depends on e, k, d and, for a tie, the parity of m. A binade's
// steps are found once, by the extended arithmetic itself, on the even
// m = 2^52 and the odd m = 2^52 + 1. A sum that reaches 2^(e+1) has left the
// binade, where the spacings are twice as wide: m plus the step is then 2^53
// or more, which the reader tests for, reading that number with the extended
// arithmetic instead. Without a tie no step depends on m, so a fraction's
// steps add up in any order: the reader adds all sixteen places' at once,
// two places a look-up, and counts the ties among them, to read a fraction
// that meets one place by place. From place 17 on no digit moves any m:
// 9 * 10^-17 is below half an ulp of 1, the smallest value with an integer
// part.

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>

namespace evaluate::detail
{

// The count of places from 0 to the first whose divisor is infinite: the
// divisor of place k is 10^k, rounded, and 10^309 is past the largest double.
constexpr int fraction_place_count = std::numeric_limits<double>::max_exponent10 + 2;

// Each place's divisor and settled value. After the first point, the k-th
// character taken divides its digit by divisors[k], the divisor multiplied
// by 10 once per character; it depends on k alone, so it is computed once,
// up to the first infinite one, after which every digit adds nothing. A
// value at or above settled[k] no longer moves: no digit at place k or later
// changes it when the sum is rounded to 64 bits (binade_steps.cpp says why).
// Fixed in size, so that finding them allocates nothing that could fail.
struct fraction_places {
    std::array<double, fraction_place_count> divisors;
    std::array<double, fraction_place_count> settled;
};

// Returns the divisors and settled values of the places after the point,
// found on first use in the arithmetic's own mode.
const fraction_places& divisors_and_settled_values();

// Returns the double m * 2^(e-52), for m in [2^52, 2^53), by adding the
// exponent field on top of m's leading bit.
inline double with_binade(std::uint64_t m, int e)
{
    return std::bit_cast<double>((static_cast<std::uint64_t>(e + 1022) << 52) + m);
}

// One past the last place whose digit can move m: places 1 to 16 have steps.
constexpr int step_places = 17;

// Packs a step in a word: the step for an even m; for a tie, bit 63, and bit
// 62 when the odd m's step is one more rather than one less.
using packed_step = std::uint64_t;
constexpr packed_step tie_bit = std::uint64_t{1} << 63;
constexpr packed_step odd_up_bit = std::uint64_t{1} << 62;
constexpr packed_step step_bits = (std::uint64_t{1} << 53) - 1;
using binade_steps = std::array<std::array<packed_step, 10>, step_places>;

// Returns m moved by a digit whose step is packed.
inline std::uint64_t step(std::uint64_t m, packed_step packed)
{
    std::uint64_t even = packed & step_bits;
    if (!(packed & tie_bit) || !(m & 1))
        return m + even;
    return m + (packed & odd_up_bit ? even + 1 : even - 1);
}

// Looks up two places at once for plain numbers: the sum of the steps of two
// digits at places 2p+1 and 2p+2, indexed by the pair as a number from 0 to
// 99, and how many of the two are ties, counted from bit tie_count_shift on,
// above any sum of sixteen steps (each is below 2^52).
constexpr int step_pairs = 8;
constexpr int tie_count_shift = 56;
using pair_steps = std::array<std::array<std::uint64_t, 100>, step_pairs>;

struct binade_tables {
    binade_steps steps;
    pair_steps pairs;
};

// The tables of each binade from 2^0 to 2^52 are found by whichever
// evaluation needs them first, on the heap, so that the program's image
// holds none of them. A binade's pointer is unfound_tables until they are
// found, and then tells every thread that they are complete. unfound_tables
// counts a tie in every pair, so that no sum of pairs is taken for a value
// and the number goes to the readers that find the tables, or read without
// them where there is no memory for them.
extern const binade_tables unfound_tables;
struct found_tables_pointer {
    std::atomic<const binade_tables*> tables{&unfound_tables};
};
extern std::array<found_tables_pointer, 53> found_tables;
[[gnu::cold]] const binade_tables* find_tables(int e);

// Returns the tables of binade e, finding them first if need be; null where
// there is no memory for them.
inline const binade_tables* tables_in_binade(int e)
{
    const binade_tables* tables = found_tables[e].tables.load(std::memory_order_acquire);
    return tables != &unfound_tables ? tables : find_tables(e);
}

// Returns the tables of binade e as they stand: found, or unfound_tables.
inline const binade_tables& tables_so_far(int e)
{
    return *found_tables[e].tables.load(std::memory_order_acquire);
}

}  // namespace evaluate::detail
