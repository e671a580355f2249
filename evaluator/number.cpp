// number.cpp -- the number rule's two wider readers: a place at a time, and
// in phases.

#include "number.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "arithmetic/extended.h"
#include "binade_steps.h"
#include "character_blocks.h"

namespace evaluate::detail
{

namespace
{

bool is_digit(signed char c)
{
    return c >= '0' && c <= '9';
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

}  // namespace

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
double number_in_phases(text_input& in)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const fraction_places& after_point = divisors_and_settled_values();
    const std::array<double, fraction_place_count>& divisors = after_point.divisors;
    const std::array<double, fraction_place_count>& settled = after_point.settled;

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
    // (binade_steps.h); where there is no memory for the tables, the
    // extended sums below give the same bits, a place at a time.
    std::size_t place = 1;
    const int e = std::bit_width(whole) - 1;
    const binade_tables* tables =
        whole >= 1 && whole < exact_limit ? tables_in_binade(e) : nullptr;
    if (tables) {
        std::uint64_t m = whole << (52 - e);
        const binade_steps& steps = tables->steps;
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
//   - nothing of the number has been taken, and start is the input's next
//     character, within the lookahead that a peek() has shown: from start,
//     1 to 15 digits that are not all zeros, a point, 0 to 16 digits, and a
//     character that is no part of a number, all within that lookahead;
//   - the tables of the integer part's binade may be unfound (it finds them,
//     in the arithmetic's own mode), or the sum of number_at's pairs met a
//     tie or left the binade.
//
// Exit:
//   - where the sum stays in the binade, the number's characters have been
//     taken, and nothing else, and the value is returned;
//   - else, or where there is no memory for the tables, it hands the number
//     over to number_in_phases in a tail call, nothing of it taken yet.
double fraction_in_turn(text_input& in, const char* start)
{
    const char* at = start;
    std::uint64_t whole = 0;
    for (; is_digit(*at); ++at) whole = whole * 10 + (*at - '0');
    const int e = std::bit_width(whole) - 1;
    const binade_tables* tables = tables_in_binade(e);
    if (!tables)
        return number_in_phases(in);
    const binade_steps& steps = tables->steps;
    std::uint64_t m = whole << (52 - e);
    ++at;
    for (int k = 1; is_digit(*at); ++k, ++at) m = step(m, steps[k][*at - '0']);
    if (m >> 53)
        return number_in_phases(in);
    in.skip(at - start);
    return with_binade(m, e);
}

}  // namespace evaluate::detail
