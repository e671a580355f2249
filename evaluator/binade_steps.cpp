// binade_steps.cpp -- the places' divisors and each binade's steps, found
// once by the extended arithmetic itself.

#include "binade_steps.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "arithmetic/extended.h"

namespace evaluate::detail
{

namespace
{

fraction_places find_places()
{
    fraction_places p;
    p.divisors[0] = 1;
    for (int k = 1; k < fraction_place_count; ++k)
        p.divisors[k] = extended(p.divisors[k - 1]) * 10.0;
    // With q = ilogb(9 / divisors[k]), a digit at place k or later adds at
    // most 2^(q+1), however the quotients round; settled[k] is 2^(q+66). A
    // value at or above it has its 64th significant bit worth at least
    // 2^(q+3), half an ulp there at least 2^(q+2): the digit is at most a
    // quarter of an ulp, so the 64-bit sum rounds back to the value, and the
    // value, a double, is stored unchanged. That leaves a factor of two to
    // spare in 64 bits (with 65 a digit could make a tie), and the store to a
    // double, eleven bits coarser, would absorb far more. Even the exact sum
    // of all the digits from place k on, about 10/9 of the largest, would not
    // move the value.
    for (int k = 0; k < fraction_place_count; ++k)
        p.settled[k] = p.divisors[k] < std::numeric_limits<double>::infinity()
                           ? std::ldexp(1.0, std::ilogb(9 / p.divisors[k]) + 66)
                           : 0;
    return p;
}

std::mutex finding_tables;

}  // namespace

const fraction_places& divisors_and_settled_values()
{
    static const fraction_places found = find_places();
    return found;
}

constinit const binade_tables unfound_tables = [] {
    binade_tables tables{};
    for (auto& place : tables.pairs)
        for (std::uint64_t& pair : place) pair = std::uint64_t{1} << tie_count_shift;
    return tables;
}();

constinit std::array<found_tables_pointer, 53> found_tables;

// Finds a binade's steps by the extended arithmetic on an even and an odd m
// at its bottom, then their sums two places at a time. Every binade found
// keeps its tables to the end of the process.
[[gnu::noinline]] const binade_tables* find_tables(int e)
{
    const std::lock_guard<std::mutex> lock(finding_tables);
    const binade_tables* found = found_tables[e].tables.load(std::memory_order_relaxed);
    if (found != &unfound_tables)
        return found;
    // Zeroed: a digit 0 moves nothing.
    binade_tables* tables = new (std::nothrow) binade_tables{};
    if (!tables)
        return nullptr;
    const std::array<double, fraction_place_count>& divisors =
        divisors_and_settled_values().divisors;
    binade_steps& steps = tables->steps;
    for (int k = 1; k < step_places; ++k)
        for (int d = 1; d <= 9; ++d) {
            const extended quotient = extended(d) / divisors[k];
            std::uint64_t by_parity[2];
            for (std::uint64_t parity : {0, 1}) {
                // Stays below 2^(e+1), as the quotient is below 1: the sum's
                // bits are the value's, m moved by the step.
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
                tables->pairs[p][10 * first + second] =
                    counted(steps[2 * p + 1][first]) + counted(steps[2 * p + 2][second]);
    found_tables[e].tables.store(tables, std::memory_order_release);
    return tables;
}

}  // namespace evaluate::detail
