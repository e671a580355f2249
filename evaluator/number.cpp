// number.cpp -- the number rule's three readers: at once, a place at a time,
// and in phases.

#include "number.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "arithmetic/extended.h"
#include "binade_steps.h"
#include "character_blocks.h"
#include "sixteen_digits.h"

// Three readers of one number, each with the bits of the one-character
// reading (number.h), from the fastest and narrowest to the slowest and
// widest; each hands a number it cannot read to a wider one, in a tail call,
// before it has taken anything of it:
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

namespace
{

// Classifies the characters a number is made of.
bool is_digit(signed char c)
{
    return c >= '0' && c <= '9';
}

constexpr std::array<bool, 256> number_bytes = [] {
    std::array<bool, 256> number{};
    for (unsigned char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', ' '})
        number[c] = true;
    return number;
}();

bool in_number(signed char c)
{
    return number_bytes[static_cast<unsigned char>(c)];
}

// Keeps a run block from the last character taken within the zeros after
// the input's buffered end.
static_assert(run_block_size <= text_input::lookahead);

// Takes the rest of a number that can no longer change: a run of digits or
// of spaces a run block at a time while its kind goes on, then the end of
// the number from a block's mask.
void skip_number(text_input& in)
{
    in.take_blocks(block_size, [](const char* block) {
        const char* at = block;
        if (*at == ' ')
            while (run_of_spaces(at)) at += run_block_size;
        else
            while (run_of_digits(at)) at += run_block_size;
        return static_cast<std::size_t>(at - block) + leading(number_characters(at));
    });
}

// Takes the spaces that come next.
void skip_spaces(text_input& in)
{
    in.take_blocks(block_size, [](const char* block) {
        const char* at = block;
        while (run_of_spaces(at)) at += run_block_size;
        return static_cast<std::size_t>(at - block) + leading(classify_block(at).spaces);
    });
}

// Reads any number in phases, each computing what the one-character reading
// computes in the cheapest way that gives the same bits. Out of line, so
// that plain numbers pay nothing for it.
//
// Entry:
//   - nothing of the number has been taken: the next character of `in` is
//     its first, or the character after an empty number;
//   - the arithmetic is in its own mode (extended_mode), as for the whole
//     evaluation: the phases compute in extended precision, and may find the
//     divisors of the places and a binade's tables.
//
// Exit:
//   - every digit, point and space that came next has been taken, and the
//     first other character, or the end of the input, is next in `in`;
//   - the value is the one-character reading's, bit for bit.
//
// Hands over to no other reader: it is where the other two end.
[[gnu::noinline]] double number_in_phases(text_input& in)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const fraction_places& after_point = places();
    const std::vector<double>& divisors = after_point.divisors;
    const std::vector<double>& settled = after_point.settled;

    // Skips spaces before the point, a block at a time: they change nothing.
    skip_spaces(in);

    // Holds the value in an integer until a double would round it: up to
    // 2^53, value * 10 + digit is exact.
    constexpr std::uint64_t exact_limit = std::uint64_t{1} << 53;
    std::uint64_t whole = 0;
    in.take_while([&](signed char c) {
        if (c == ' ')
            return true;
        if (!is_digit(c) || whole > exact_limit)
            return false;
        whole = whole * 10 + (c - '0');
        return true;
    });

    // Beyond that, extends the product and the sum and rounds them once to a
    // double. An infinite value stays infinite whatever follows.
    double value = static_cast<double>(whole);
    in.take_while([&](signed char c) {
        if (c == ' ')
            return true;
        if (!is_digit(c) || value == infinity)
            return false;
        value = extended(value) * 10.0 + extended(c - '0');
        return true;
    });
    if (value == infinity) {
        skip_number(in);
        return value;
    }

    signed char c = in.get();
    if (c != '.') {
        in.unget();
        return value;
    }

    // After the point the multiplier is 1, and a zero digit adds nothing.
    // From an integer part in [1, 2^53) on, the steps of its binade give the
    // value's significand, until the sum would leave the binade
    // (binade_steps.h).
    std::size_t place = 1;
    if (whole >= 1 && whole < exact_limit) {
        int e = std::bit_width(whole) - 1;
        std::uint64_t m = whole << (52 - e);
        const binade_steps& steps = tables_in_binade(e).steps;
        in.take_while([&](signed char c) {
            if (!in_number(c) || place == step_places)
                return false;
            if (is_digit(c)) {
                std::uint64_t next = step(m, steps[place][c - '0']);
                if (next >> 53)
                    return false;
                m = next;
            }
            ++place;
            return true;
        });
        value = with_binade(m, e);
    }
    in.take_while([&](signed char c) {
        if (!in_number(c) || value >= settled[place])
            return false;
        if (c > '0' && c <= '9')
            value = extended(value) + extended(c - '0') / divisors[place];
        ++place;
        return true;
    });
    skip_number(in);
    return value;
}

// Reads a plain number with a fraction one place after another, as a tie
// needs, since its step depends on the m it meets. Rare, and out of line;
// finds the parts again a character at a time, so that number_at keeps
// fewer live.
//
// Entry, as number_at leaves it:
//   - nothing of the number has been taken, and start is where in.peek()
//     showed it: from start, 1 to 15 digits that are not all zeros, a point,
//     0 to 16 digits, and a character that is no part of a number, within
//     the lookahead that peek() shows;
//   - the tables of the integer part's binade may be unfound (it finds them,
//     in the arithmetic's own mode), or the sum of number_at's pairs met a
//     tie or left the binade.
//
// Exit:
//   - where the sum stays in the binade, the number's characters have been
//     taken, and nothing else, and the value is returned;
//   - else it hands the number over to number_in_phases in a tail call,
//     nothing of it taken yet.
[[gnu::noinline]] double fraction_in_turn(text_input& in, const char* start)
{
    const char* at = start;
    std::uint64_t whole = 0;
    for (; is_digit(*at); ++at) whole = whole * 10 + (*at - '0');
    const int e = std::bit_width(whole) - 1;
    const binade_steps& steps = tables_in_binade(e).steps;
    std::uint64_t m = whole << (52 - e);
    ++at;
    for (int k = 1; is_digit(*at); ++k, ++at) m = step(m, steps[k][*at - '0']);
    if (m >> 53)
        return number_in_phases(in);
    in.skip(at - start);
    return with_binade(m, e);
}

// Adds up the steps of a fraction's sixteen places, two at a time.
template <std::size_t... p>
std::uint64_t sum_of_pairs(const pair_steps& steps,
                           digit_lanes::pairs pairs,
                           std::index_sequence<p...>)
{
    return (steps[p][digit_lanes::pair<p>(pairs)] + ...);
}

}  // namespace

// Reads a number at once: the fast reader, which the grammar calls for every
// operand that is no bracket. Most numbers are plain: up to 15 digits, then
// maybe a point and up to 16 digits with an integer part of at least 1, then
// a character that is no part of a number. Reads them from the sixteen
// characters at the start and the sixteen after the point, with no loop and
// no branch on the count of digits.
//
// Entry:
//   - nothing of the number has been taken, and start is what in.peek() has
//     just returned: the next character of `in`, with a lookahead
//     (text_input::lookahead, 128) of bytes from it that may be read, zeros
//     past the input's end; it reads at most 33 of them;
//   - the arithmetic is in its own mode, for the readers it hands over to;
//     it computes nothing in it itself, and the binade tables need not be
//     found: unfound ones send the number to fraction_in_turn.
//
// Exit:
//   - for a plain integer (an empty number among them, whose value is 0),
//     and a plain fraction whose steps add up without a tie and stay in the
//     binade: its characters have been taken with in.skip(), and nothing
//     else, and its value is returned;
//   - for a plain fraction that met a tie, left the binade or found no
//     tables: handed over to fraction_in_turn, nothing taken;
//   - for any other number (a space in it, a sixteenth integer digit, a
//     seventeenth fraction digit, a second point, a fraction whose integer
//     part is 0 or empty): handed over to number_in_phases, nothing taken.
//
// Calls nothing but those two, each as a tail call, so that no register is
// saved for a call; peek(), which may fill the input's buffer, is the
// caller's.
double number_at(text_input& in, const char* start)
{
    const digit_lanes::characters head = digit_lanes::load(start);
    const std::size_t whole_digits = leading_digits<15>(head);
    const std::uint64_t whole = run_value(head, whole_digits);
    const char* after_whole = start + whole_digits;
    if (*after_whole != '.') {
        // Hands over a space or a sixteenth digit.
        if (in_number(*after_whole))
            return number_in_phases(in);
        in.skip(whole_digits);
        // Below 10^15, so exact.
        return static_cast<double>(static_cast<std::int64_t>(whole));
    }
    // Cuts a run at the sixteenth character; the character after it is then
    // a digit, which sends the number on.
    const char* fraction = after_whole + 1;
    const digit_lanes::characters places = digit_lanes::load(fraction);
    const std::size_t fraction_digits = leading_digits<16>(places);
    const char* end = fraction + fraction_digits;
    if (whole == 0 || in_number(*end))
        return number_in_phases(in);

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
        return fraction_in_turn(in, start);
    in.skip(end - start);
    return std::bit_cast<double>(sum);
}

}  // namespace evaluate::detail
