#pragma once

// The tables and the word-at-a-time reading behind number(): each gives the
// same bits as taking the number's characters one at a time.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text_input.h"

// The characters a number is made of.
inline bool is_digit(signed char c)
{
    return c >= '0' && c <= '9';
}
inline bool in_number(signed char c)
{
    return is_digit(c) || c == '.' || c == ' ';
}

// divisors[k] divides the digit taken as the k-th character after the first
// point, up to the first infinite one.
extern const std::vector<double> divisors;

// A value at or above settled[k] is no longer moved by a digit at place k or later.
extern const std::vector<double> settled;

// The double m * 2^(e-52), for m in [2^52, 2^53).
double with_binade(std::uint64_t m, int e);

// What a digit after the point adds to the significand m of a value in the
// binade [2^e, 2^(e+1)), for the places before step_places; from there on
// digits add nothing.
constexpr int step_places = 17;

// A step packed in a word: the step for an even m; for a tie, bit 63, and
// bit 62 when the odd m's step is one more rather than one less.
using packed_step = std::uint64_t;
constexpr packed_step tie_bit = std::uint64_t{1} << 63;
constexpr packed_step odd_up_bit = std::uint64_t{1} << 62;
constexpr packed_step step_bits = (std::uint64_t{1} << 53) - 1;

using binade_steps = std::array<std::array<packed_step, 10>, step_places>;
const binade_steps& steps_in_binade(int e);
std::uint64_t step(std::uint64_t m, packed_step packed);

// Reads a plain number, as most are, straight from the buffer; -1, having
// taken nothing, for any other.
double plain_number(text_input& in);

// Takes the rest of a number that can no longer change.
void skip_number(text_input& in);

// Takes the spaces that come next.
void skip_spaces(text_input& in);
