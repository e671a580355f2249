// number.h -- the grammar's number rule: the value of a run of digits,
// points and spaces, bit for bit as the x87 FPU computes it.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "binade_steps.h"
#include "runtime/text_input.h"
#include "sixteen_digits.h"

// Three readers of one number, each with the bits of the one-character
// reading (number() below), from the fastest and narrowest to the slowest
// and widest; each hands a number it cannot read to a wider one before it
// has taken anything of it:
//
//   number_at         plain numbers, at once, with no loop;
//   fraction_in_turn  plain numbers with a fraction that number_at cannot
//                     add up at once, a place after another;
//   number_in_phases  any number, in phases over the input's buffer.
//
// binade_steps.h says how a fraction's digits move the integer part's double
// and why those steps can be looked up; sixteen_digits.h reads sixteen
// characters at once; character_blocks.h scans the phases' blocks.

namespace evaluate::detail
{

// Reads a number: { digit | "." | " " }. Takes every digit, point and space
// that comes next and returns their value as the one-character reading on
// the x87 FPU gives it: value <- value * multiplier + digit / divisor for
// each digit, the multiplier 10 before the first point and 1 after it, the
// divisor multiplied by 10 before each character taken after the point,
// each step in extended precision and the sum rounded to a double. Leaves
// the first other character in `in`.
inline double number(text_input& in);

// The wider readers (number.cpp), out of line, so that plain numbers pay
// nothing for them; number_at says when it hands a number over to each.
[[gnu::noinline]] double number_in_phases(text_input& in);
[[gnu::noinline]] double fraction_in_turn(text_input& in, const char* start);

// The characters a number is made of, digits, points and spaces, marked
// true.
inline constexpr std::array<bool, 256> number_bytes = [] {
    std::array<bool, 256> number{};
    for (unsigned char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', ' '})
        number[c] = true;
    return number;
}();

inline bool in_number(signed char c)
{
    return number_bytes[static_cast<unsigned char>(c)];
}

// Adds up the steps of a fraction's sixteen places, two at a time.
template <std::size_t... p>
inline std::uint64_t sum_of_pairs(const pair_steps& steps,
                                  digit_lanes::pairs pairs,
                                  std::index_sequence<p...>)
{
    return (steps[p][digit_lanes::pair<p>(pairs)] + ...);
}

// Reads a number at once: the fast reader, which the grammar calls for every
// operand that is no bracket. Most numbers are plain: up to 15 digits, then
// maybe a point and up to 16 digits with an integer part of at least 1, then
// a character that is no part of a number. Finds where their parts end in
// one mask of the 32 characters from the start, and reads their digits from
// the sixteen at the start and the sixteen after the point, with no loop
// and no branch on the count of digits.
//
// Entry:
//   - at is the number's first character, at most one after a character
//     that in.peek() showed with its lookahead (text_input::lookahead, 128),
//     or that in.shows_lookahead_at() says is shown so: bytes from it to the
//     end of that lookahead may be read, zeros past the input's end; it
//     reads at most 33 of them, and what it returns depends on none after
//     the first that is no digit or point, where peek() may have stopped
//     reading;
//   - the characters from in's next one to at have been read by the caller,
//     which keeps its place in a register, and are not part of the number;
//   - the arithmetic is in its own mode, for the readers it hands over to;
//     it computes nothing in it itself, and the binade tables need not be
//     found: unfound ones send the number to fraction_in_turn.
//
// Exit:
//   - for a plain integer (an empty number among them, whose value is 0),
//     and a plain fraction whose steps add up without a tie and stay in the
//     binade: at is the character after the number, `in` unchanged, and
//     its value is returned;
//   - for a plain fraction that met a tie, left the binade or found no
//     tables: handed over to fraction_in_turn;
//   - for any other number (a space in it, a sixteenth integer digit, a
//     seventeenth fraction digit, a second point, a fraction whose integer
//     part is 0 or empty): handed over to number_in_phases;
//   - a number handed over has `in` take everything up to it first, and is
//     taken by the wider reader; at is then what in.peek() shows after it,
//     in a buffer that may have been refilled.
//
// Inlined into the grammar's loop, which keeps its constants and its place
// in registers and makes no call and no store for a plain number; calls
// nothing but those two.
[[gnu::always_inline]] inline double number_at(text_input& in, const char*& at)
{
    const char* const start = at;
    // Hands the number over to a wider reader with nothing of it taken.
    auto handed_over = [&](auto read) {
        in.take_to(start);
        const double value = read();
        at = in.peek();
        return value;
    };
    // One mask for the whole number, so that where it ends waits on no
    // second load: the next number's reading starts from there.
    const std::uint32_t others = non_digits(start);
    const digit_lanes::characters head = digit_lanes::load(start);
    const std::size_t whole_digits = leading_digits<15>(others);
    const std::uint64_t whole = run_value(head, whole_digits);
    const char* after_whole = start + whole_digits;
    if (*after_whole != '.') {
        // Hands over a space or a sixteenth digit.
        if (in_number(*after_whole))
            return handed_over([&] { return number_in_phases(in); });
        at = after_whole;
        // Below 10^15, so exact.
        return static_cast<double>(static_cast<std::int64_t>(whole));
    }
    // Cuts a run at the sixteenth character; the character after it is then
    // a digit, which sends the number on.
    const char* fraction = after_whole + 1;
    const std::size_t fraction_digits = leading_digits<16>(others >> (whole_digits + 1));
    const digit_lanes::characters places = digit_lanes::load(fraction);
    const char* end = fraction + fraction_digits;
    if (whole == 0 || in_number(*end))
        return handed_over([&] { return number_in_phases(in); });

    // The integer part as a double is m * 2^(e-52): its bits are m with the
    // binade's exponent field added on top of m's leading bit. Adds the steps
    // of all sixteen places, two at a time, those past the digits as zeros,
    // which move nothing: the same work for every number, no branch to guess.
    // Without a tie no step depends on m, so they add up in any order onto m
    // in the bits (binade_steps.h); the exponent field stays while m stays in
    // the binade, and the count of ties, kept above m's bits, changes it.
    const std::uint64_t bits =
        std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<std::int64_t>(whole)));
    const int e = std::bit_width(whole) - 1;
    const binade_tables& tables = tables_so_far(e);
    const std::uint64_t sum = bits + sum_of_pairs(tables.pairs,
                                                  run_pairs(places, fraction_digits),
                                                  std::make_index_sequence<step_pairs>());
    if ((sum ^ bits) >> 52)
        return handed_over([&] { return fraction_in_turn(in, start); });
    at = end;
    return std::bit_cast<double>(sum);
}
inline double number(text_input& in)
{
    const char* at = in.peek();
    const double value = number_at(in, at);
    in.take_to(at);
    return value;
}

}  // namespace evaluate::detail
