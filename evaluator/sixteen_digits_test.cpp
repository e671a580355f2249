// sixteen_digits_test.cpp -- the digit arithmetic of sixteen characters
// against the definitions, one character at a time.

// In whichever back end this build has (SSE2, NEON or SWAR): every byte value
// at every place of 32 for the marks of non-digits and the leading digits,
// and runs of every length among characters of every kind for their pairs
// and values.

#include "evaluator/sixteen_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "mismatches.h"

using namespace evaluate::detail;
using namespace std::string_literals;

namespace
{

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Counts the digits that lead the characters, at most `most`, by the
// definition.
std::size_t leading_by_definition(const char* p, std::size_t most)
{
    std::size_t count = 0;
    while (count < most && is_digit(p[count])) ++count;
    return count;
}

// Marks the 32 characters from p that are no digit, by the definition.
std::uint32_t non_digits_by_definition(const char* p)
{
    std::uint32_t marks = 0;
    for (int i = 0; i < 32; ++i)
        if (!is_digit(p[i]))
            marks |= std::uint32_t{1} << i;
    return marks;
}

// Every byte value at every place of 32 characters that are otherwise
// digits, or digits with others among them, in memory at several
// misalignments: the marks of non-digits and the count of leading digits,
// at most 15 or 16, are the definition's, and the characters around the 32
// do not count.
TEST(sixteen_digits, every_byte_at_every_place_counts_leading_digits_by_definition)
{
    struct surroundings {
        const char* name;
        std::string pattern;
        std::size_t misalignment;
    };
    const surroundings all_surroundings[] = {
        {"digits", "0123456789", 0},
        {"nines", "9", 1},
        {"digits and a point", "12345.6789", 3},
        {"near misses", "/:\xb0\xb9\x80\xff"s, 7},
    };
    mismatches found;
    for (const surroundings& around : all_surroundings) {
        alignas(32) std::array<char, 32 + 32 + 16> memory;
        memory.fill('7');
        char* characters = memory.data() + 16 + around.misalignment;
        for (int i = 0; i < 32; ++i)
            characters[i] = around.pattern[i % around.pattern.size()];
        for (int place = 0; place < 32 && found.few(); ++place) {
            const char kept = characters[place];
            for (int byte = 0; byte < 256 && found.few(); ++byte) {
                characters[place] = static_cast<char>(byte);
                auto where = [&] {
                    return std::string(around.name) + ", byte " + std::to_string(byte) +
                           " at place " + std::to_string(place);
                };
                const std::uint32_t marks = non_digits(characters);
                found.check(marks, non_digits_by_definition(characters),
                            [&] { return where() + ": the marks"; });
                for (std::size_t most : {15, 16}) {
                    const std::size_t actual =
                        most == 15 ? leading_digits<15>(marks) : leading_digits<16>(marks);
                    found.check(actual, leading_by_definition(characters, most), [&] {
                        return where() + ", at most " + std::to_string(most) + ": " +
                               std::to_string(actual);
                    });
                }
            }
            characters[place] = kept;
        }
    }
}

template <std::size_t... i>
std::array<int, 8> all_pairs(digit_lanes::pairs pairs, std::index_sequence<i...>)
{
    return {digit_lanes::pair<i>(pairs)...};
}

// Runs of every length from 0 to 16, of random digits, of zeros and of
// nines, followed by characters of every kind, digits among them, which
// must not count: their value is the integer they spell, and their pairs
// the definition's, zeros past the run.
TEST(sixteen_digits, runs_of_every_length_make_their_pairs_and_value)
{
    std::mt19937_64 random(13);
    auto drawn = [&random](const std::string& alphabet) {
        return alphabet[random() % alphabet.size()];
    };
    mismatches found;
    for (std::size_t count = 0; count <= 16; ++count)
        for (int draw = 0; draw < 2000 && found.few(); ++draw) {
            alignas(32) std::array<char, 48> memory;
            char* sixteen = memory.data() + draw % 17;
            for (std::size_t i = 0; i < 32; ++i)
                sixteen[i] =
                    static_cast<char>(draw % 4 == 0 ? drawn("0123456789") : random() % 256);
            for (std::size_t i = 0; i < count; ++i)
                sixteen[i] = draw == 0 ? '9' : draw == 1 ? '0' : drawn("0123456789");

            std::uint64_t value = 0;
            std::array<int, 8> pairs{};
            for (std::size_t i = 0; i < count; ++i) {
                value = value * 10 + static_cast<std::uint64_t>(sixteen[i] - '0');
                pairs[i / 2] += (sixteen[i] - '0') * (i % 2 ? 1 : 10);
            }
            const digit_lanes::characters x = digit_lanes::load(sixteen);
            const std::string run(sixteen, count);
            found.check(run_value(x, count), value, [&] { return "the value of \"" + run + '"'; });
            found.check(all_pairs(run_pairs(x, count), std::make_index_sequence<8>()), pairs, [&] {
                return "the pairs of \"" + run + '"';
            });
        }
}

}  // namespace
