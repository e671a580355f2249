#include "number.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "arithmetic/extended.h"
#include "character_blocks.h"
#include "sixteen_digits.h"

namespace evaluate::detail
{

// Most numbers are read straight from the input's buffer at once; the others
// in phases, each with the same bits as the one-character reading.
namespace
{

// The characters a number is made of.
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

// After the first point, the k-th character taken divides its digit by
// divisors[k], the divisor multiplied by 10 once per character. It depends on
// k alone, so it is computed once, up to the first infinite one: from there
// on every digit adds nothing. A value at or above settled[k] no longer
// moves: no digit at place k or later changes it when the sum is rounded to
// 64 bits (see find_places). Both are found on first use, in the
// arithmetic's own mode.
struct fraction_places {
    std::vector<double> divisors;
    std::vector<double> settled;
};

fraction_places find_places()
{
    fraction_places p;
    p.divisors.push_back(1);
    while (p.divisors.back() < std::numeric_limits<double>::infinity())
        p.divisors.push_back(extended(p.divisors.back()) * 10.0);
    // With q = ilogb(9 / divisors[k]), a digit at place k or later adds at
    // most 2^(q+1), however the quotients round; settled[k] is 2^(q+66). A
    // value at or above it has its 64th significant bit worth at least
    // 2^(q+3), half a unit there at least 2^(q+2): the digit is at most a
    // quarter of a unit, so the 64-bit sum rounds back to the value itself,
    // and the value, a double, is stored unchanged. That is a factor of two to
    // spare in 64 bits (with 65 a digit could make a tie), and the store to a
    // double, eleven bits coarser, would absorb far more. Even the exact sum
    // of all the digits from place k on, about 10/9 of the largest, would not
    // move the value.
    for (double divisor : p.divisors)
        p.settled.push_back(divisor < std::numeric_limits<double>::infinity()
                                ? std::ldexp(1.0, std::ilogb(9 / divisor) + 66)
                                : 0);
    return p;
}

const fraction_places& places()
{
    static const fraction_places found = find_places();
    return found;
}

// The double m * 2^(e-52), for m in [2^52, 2^53): the exponent field goes on
// top of m's leading bit.
double with_binade(std::uint64_t m, int e)
{
    return std::bit_cast<double>((static_cast<std::uint64_t>(e + 1022) << 52) + m);
}

// Within a binade [2^e, 2^(e+1)) a double is m * 2^(e-52) with a 53-bit
// integer m, and the extended grid is 2^11 times finer. Adding d / divisors[k]
// and rounding to that grid adds a fixed amount, since m is a multiple of
// 2^11; rounding the sum to a double then adds a fixed number to m, but for
// ties, which go to the even m and so depend on the parity of m alone. So
// while the sum stays in the binade, a digit d at place k adds a step that
// depends on e, k, d and the parity of m. The steps are found once per
// binade, by the extended arithmetic itself on an even and an odd m. From
// place 17 on no digit moves any m: 9 * 10^-17 is below half a unit in the
// last place of 1, the smallest value with an integer part.
constexpr int step_places = 17;

// A step packed in a word: the step for an even m; for a tie, bit 63, and
// bit 62 when the odd m's step is one more rather than one less.
using packed_step = std::uint64_t;
constexpr packed_step tie_bit = std::uint64_t{1} << 63;
constexpr packed_step odd_up_bit = std::uint64_t{1} << 62;
constexpr packed_step step_bits = (std::uint64_t{1} << 53) - 1;
using binade_steps = std::array<std::array<packed_step, 10>, step_places>;

// Two places at once for plain numbers: the sum of the steps of two digits
// at places 2p+1 and 2p+2, indexed by the pair as a number from 0 to 99, and
// how many of the two are ties, counted from bit tie_count_shift on, above
// any sum of sixteen steps (each is below 2^52).
constexpr int step_pairs = 8;
constexpr int tie_count_shift = 56;
using pair_steps = std::array<std::array<std::uint64_t, 100>, step_pairs>;

struct binade_tables {
    binade_steps steps;
    pair_steps pairs;
};

// What a binade's tables are until they are found: every pair counts a tie,
// so that no sum of pairs is taken for a value and the steps are found and
// taken one at a time instead.
constexpr binade_tables unfound = [] {
    binade_tables tables{};
    for (auto& place : tables.pairs)
        for (std::uint64_t& pair : place) pair = std::uint64_t{1} << tie_count_shift;
    return tables;
}();

// Found once per binade, by whichever evaluation needs them first; a
// binade's pointer to them, unfound before, tells every thread that they are
// complete.
std::array<binade_tables, 53> tables_by_binade;
struct binade_pointer {
    std::atomic<const binade_tables*> tables{&unfound};
};
constinit std::array<binade_pointer, 53> tables_of_binade;
std::mutex finding_tables;

[[gnu::cold]] [[gnu::noinline]] void find_tables(int e)
{
    const std::lock_guard<std::mutex> lock(finding_tables);
    if (tables_of_binade[e].tables.load(std::memory_order_relaxed) != &unfound)
        return;
    const std::vector<double>& divisors = places().divisors;
    binade_steps& steps = tables_by_binade[e].steps;
    for (int k = 1; k < step_places; ++k)
        for (int d = 1; d <= 9; ++d) {
            const extended quotient = extended(d) / divisors[k];
            std::uint64_t by_parity[2];
            for (std::uint64_t parity : {0, 1}) {
                // The sum stays below 2^(e+1), as the quotient is below 1:
                // its bits are those of the value, m moved by the step.
                const double value = with_binade((std::uint64_t{1} << 52) + parity, e);
                const double sum = extended(value) + quotient;
                by_parity[parity] =
                    std::bit_cast<std::uint64_t>(sum) - std::bit_cast<std::uint64_t>(value);
            }
            packed_step& step = steps[k][d];
            step = by_parity[0];
            if (by_parity[1] != by_parity[0])
                step |= tie_bit | (by_parity[1] > by_parity[0] ? odd_up_bit : 0);
        }
    auto counted = [](packed_step step) {
        return (step & step_bits) + (step >> 63 << tie_count_shift);
    };
    for (int p = 0; p < step_pairs; ++p)
        for (int first = 0; first < 10; ++first)
            for (int second = 0; second < 10; ++second)
                tables_by_binade[e].pairs[p][10 * first + second] =
                    counted(steps[2 * p + 1][first]) + counted(steps[2 * p + 2][second]);
    tables_of_binade[e].tables.store(&tables_by_binade[e], std::memory_order_release);
}

const binade_tables& tables_in_binade(int e)
{
    if (tables_of_binade[e].tables.load(std::memory_order_acquire) == &unfound)
        find_tables(e);
    return tables_by_binade[e];
}

// m moved by a digit whose step is packed.
std::uint64_t step(std::uint64_t m, packed_step packed)
{
    std::uint64_t even = packed & step_bits;
    if (!(packed & tie_bit) || !(m & 1))
        return m + even;
    return m + (packed & odd_up_bit ? even + 1 : even - 1);
}

// A run block from the last character taken reads no further than the
// zeros after the input's buffered end.
static_assert(run_block_size <= text_input::lookahead);

// Takes the rest of a number that can no longer change: a long one is a
// run of digits or of spaces, taken a run block at a time while the kind it
// starts with goes on, and then a block's mask finds where the run ends.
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

// Any number, in phases: each computes exactly what the one-character
// reading computes, in the cheapest way that gives the same bits. Out of
// line, so that plain numbers pay nothing for it.
[[gnu::noinline]] double number_in_phases(text_input& in)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const fraction_places& after_point = places();
    const std::vector<double>& divisors = after_point.divisors;
    const std::vector<double>& settled = after_point.settled;

    // Before the point a space changes nothing, and a long run of them is
    // taken a word at a time.
    skip_spaces(in);

    // Up to 2^53, value * 10 + digit is exact: an integer holds the value
    // until a double would have to round it.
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

    // Beyond it the product and the sum are extended and rounded once, to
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
    // value's significand, until the sum would leave the binade.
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

// A plain number with a fraction read with its digits one place after
// another, as a tie needs: its step depends on the m it meets. Rare, and out
// of line: also where the binade's tables are yet to be found, or the sum
// leaves the binade, which the number's phases then read. Its parts are
// found again a character at a time, so that the reading at once keeps
// fewer of them.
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

// The steps of a fraction's sixteen places, two at a time, added up.
template <std::size_t... p>
std::uint64_t sum_of_pairs(const pair_steps& steps,
                           digit_lanes::pairs pairs,
                           std::index_sequence<p...>)
{
    return (steps[p][digit_lanes::pair<p>(pairs)] + ...);
}

}  // namespace

// Most numbers are plain: up to 15 digits, then maybe a point and up to 16
// digits with an integer part of at least 1, then a character that is no
// part of a number. They are read at once, from the sixteen characters at
// their start and the sixteen after their point, with the same bits as
// number_in_phases, which reads the others. Apart from peek(), which may
// fill the input's buffer first, so that no register is saved for that
// call: every other call here is the last thing done.
double number_at(text_input& in, const char* start)
{
    const digit_lanes::characters head = digit_lanes::load(start);
    const std::size_t whole_digits = leading_digits<15>(head);
    const std::uint64_t whole = run_value(head, whole_digits);
    const char* after_whole = start + whole_digits;
    if (*after_whole != '.') {
        // A space, or a sixteenth digit.
        if (in_number(*after_whole))
            return number_in_phases(in);
        in.skip(whole_digits);
        // Below 10^15, so exact.
        return static_cast<double>(static_cast<std::int64_t>(whole));
    }
    // A run that reaches the sixteenth character is cut there, and the
    // character after it is a digit.
    const char* fraction = after_whole + 1;
    const digit_lanes::characters places = digit_lanes::load(fraction);
    const std::size_t fraction_digits = leading_digits<16>(places);
    const char* end = fraction + fraction_digits;
    if (whole == 0 || in_number(*end))
        return number_in_phases(in);

    // The integer part as a double is m * 2^(e-52): its bits are m with the
    // binade's exponent field added on top of m's leading bit. The steps of
    // all sixteen places, two at a time, those past the digits as zeros,
    // which move nothing: the same work for every number, with no branch to
    // guess. Without a tie no step depends on m, and they add up in any
    // order, to m in the bits; the field stays as it was while m stays in the
    // binade, and the count of ties, kept above m's bits, changes it.
    const std::uint64_t bits =
        std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<std::int64_t>(whole)));
    const int e = std::bit_width(whole) - 1;
    const binade_tables& tables = *tables_of_binade[e].tables.load(std::memory_order_acquire);
    const std::uint64_t sum = bits + sum_of_pairs(tables.pairs,
                                                  run_pairs(places, fraction_digits),
                                                  std::make_index_sequence<step_pairs>());
    if ((sum ^ bits) >> 52)
        return fraction_in_turn(in, start);
    in.skip(end - start);
    return std::bit_cast<double>(sum);
}

}  // namespace evaluate::detail
