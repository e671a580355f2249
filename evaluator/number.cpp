#include "number.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "arithmetic/extended.h"
#include "character_blocks.h"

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
bool in_number(signed char c)
{
    return is_digit(c) || c == '.' || c == ' ';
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

// Found once per binade, by whichever evaluation needs them first; found[e]
// tells every thread that those of binade e are complete.
std::array<binade_tables, 53> tables_by_binade;
std::array<std::atomic<bool>, 53> found;
std::mutex finding_tables;

[[gnu::cold]] [[gnu::noinline]] void find_tables(int e)
{
    const std::lock_guard<std::mutex> lock(finding_tables);
    if (found[e].load(std::memory_order_relaxed))
        return;
    const std::vector<double>& divisors = places().divisors;
    binade_steps& steps = tables_by_binade[e].steps;
    for (int k = 1; k < step_places; ++k)
        for (int d = 1; d <= 9; ++d) {
            std::uint64_t by_parity[2];
            for (std::uint64_t parity : {0, 1}) {
                std::uint64_t m = (std::uint64_t{1} << 52) + parity;
                double sum = extended(with_binade(m, e)) + extended(d) / divisors[k];
                by_parity[parity] = static_cast<std::uint64_t>(std::ldexp(sum, 52 - e)) - m;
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
        for (int pair = 0; pair < 100; ++pair)
            tables_by_binade[e].pairs[p][pair] =
                counted(steps[2 * p + 1][pair / 10]) + counted(steps[2 * p + 2][pair % 10]);
    found[e].store(true, std::memory_order_release);
}

const binade_tables& tables_in_binade(int e)
{
    if (!found[e].load(std::memory_order_acquire))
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

// A run of up to sixteen digits: their values in two words, zero past the
// run.
struct digit_run {
    std::uint64_t first, second;
};

// Which bytes of the two words a run of 0 to 16 characters covers: looked
// up rather than computed, so that no branch depends on the run's length.
struct run_bytes {
    std::uint64_t first, second;
};

constexpr std::array<run_bytes, 17> runs_of = [] {
    std::array<run_bytes, 17> runs{};
    for (int count = 0; count <= 16; ++count)
        for (int i = 0; i < count; ++i)
            (i < 8 ? runs[count].first : runs[count].second) |= std::uint64_t{0xFF} << 8 * (i % 8);
    return runs;
}();

digit_run digits_at(const char* p, int count)
{
    constexpr std::uint64_t values = 0x0F0F0F0F0F0F0F0F;
    return {eight_at(p) & runs_of[count].first & values,
            eight_at(p + 8) & runs_of[count].second & values};
}

// The value of eight digit values in a word, the first the most
// significant: pairs, fours and eights combine.
std::uint64_t eight_digits_value(std::uint64_t digits)
{
    digits = (digits * 2561) >> 8;
    digits = ((digits & 0x00FF00FF00FF00FF) * 6553601) >> 16;
    return ((digits & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
}

// The inverses of the powers of five modulo 2^64, by Newton's iteration.
constexpr std::array<std::uint64_t, 17> inverse_powers_of_five = [] {
    std::array<std::uint64_t, 17> inverses{};
    std::uint64_t power = 1;
    for (std::uint64_t& inverse : inverses) {
        inverse = power;  // right in the lowest three bits, as for any odd number
        for (int i = 0; i < 5; ++i) inverse *= 2 - power * inverse;
        power *= 5;
    }
    return inverses;
}();
static_assert([] {
    std::uint64_t power = 1;
    for (std::uint64_t inverse : inverse_powers_of_five) {
        if (power * inverse != 1)
            return false;
        power *= 5;
    }
    return true;
}());

// The integer a run of count digits spells. The sixteen places read as one
// number, the run's digits and zeros after them, are the run's value times
// 10^(16 - count); the division is exact, so a shift divides by the power of
// two, and a product with the inverse of the power of five modulo 2^64 by
// the rest. No length decides a branch or a shift of each word.
std::uint64_t run_value(const digit_run& run, int count)
{
    const std::uint64_t sixteen =
        eight_digits_value(run.first) * 100000000 + eight_digits_value(run.second);
    const int zeros = 16 - count;
    return (sixteen >> zeros) * inverse_powers_of_five[zeros];
}

// The pairs of digit values in a word as numbers from 0 to 99, in the low
// byte of each 16-bit lane.
std::uint64_t digit_pairs(std::uint64_t digits)
{
    return (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
}

// The i-th pair of digit_pairs.
int pair_at(std::uint64_t pairs, int i)
{
    return static_cast<int>(pairs >> (16 * i) & 0xFF);
}

// The digit value at place k (1 to 16) of a fraction's run.
int fraction_digit(const digit_run& run, int k)
{
    std::uint64_t word = k <= 8 ? run.first : run.second;
    return static_cast<int>(word >> (8 * ((k - 1) % 8)) & 0x0F);
}

// m moved by the fraction's digits one place after another, as a tie needs:
// its step depends on the m it meets. Rare, and out of line.
[[gnu::noinline]] std::uint64_t steps_in_turn(std::uint64_t m,
                                              const binade_steps& steps,
                                              const digit_run& fraction)
{
    for (int k = 1; k <= 16; ++k) m = step(m, steps[k][fraction_digit(fraction, k)]);
    return m;
}

}  // namespace

// A plain number, as most are: up to 15 digits, then maybe a point and up to
// 16 digits with an integer part of at least 1, then a character
// that is no part of a number. Read at once, its extent from the masks of
// one block, with the same bits as number_in_phases.
plain_number plain_number_at(const char* start)
{
    constexpr plain_number not_plain{0, -1};
    const block_classes classes = classify_block(start);
    const int whole_digits = leading(classes.digits);
    if (whole_digits > 15)
        return not_plain;
    const std::uint64_t whole = run_value(digits_at(start, whole_digits), whole_digits);
    if (!(classes.points >> whole_digits & 1)) {
        if (classes.spaces >> whole_digits & 1)
            return not_plain;
        return {static_cast<double>(whole), whole_digits};
    }
    // A run that reaches the block's end is cut there, and the character
    // after it is a digit.
    const int fraction_digits = leading(classes.digits >> (whole_digits + 1));
    const char* end = start + whole_digits + 1 + fraction_digits;
    if (whole == 0 || fraction_digits > 16 || in_number(*end))
        return not_plain;
    const digit_run fraction = digits_at(start + whole_digits + 1, fraction_digits);

    int e = std::bit_width(whole) - 1;
    std::uint64_t m = whole << (52 - e);
    // All sixteen places, two at a time, those past the digits as zeros,
    // which move nothing: the same work for every number, with no branch to
    // guess. Without a tie no step depends on m, and they add up in any order.
    const binade_tables& tables = tables_in_binade(e);
    const pair_steps& pairs = tables.pairs;
    std::uint64_t first = digit_pairs(fraction.first);
    std::uint64_t second = digit_pairs(fraction.second);
    std::uint64_t total = 0;
    for (int i = 0; i < 4; ++i)
        total += pairs[i][pair_at(first, i)] + pairs[4 + i][pair_at(second, i)];
    m = total >> tie_count_shift == 0 ? m + total : steps_in_turn(m, tables.steps, fraction);
    // The steps only add, so a sum that left the binade shows at the end.
    if (m >> 53)
        return not_plain;
    return {with_binade(m, e), static_cast<int>(end - start)};
}

namespace
{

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

}  // namespace

double number(text_input& in)
{
    const plain_number plain = plain_number_at(in.peek());
    if (plain.length < 0)
        return number_in_phases(in);
    in.skip(plain.length);
    return plain.value;
}

}  // namespace evaluate::detail
