// The number reader against the literal one-character-at-a-time reading of a
// number, bit for bit, on random and adversarial text.

#include "evaluator/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference_evaluator.h"
#include "runtime/text_input.h"

using namespace evaluate::detail;

namespace
{

// The characters the program reads at a time from a file.
constexpr std::size_t read_size = text_input::file_buffer_size - text_input::lookahead;

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Reads all of text as the grammar would, a number and then one other
// character at a time, and compares every value and every character.
void expect_same_numbers(const std::string& text)
{
    memory_bytes bytes(text);
    std::vector<char> buffer(text_input::file_buffer_size);
    text_input in(bytes, buffer);
    literal_input reference(text);
    for (int count = 0;; ++count) {
        std::size_t start = reference.position();
        double expected = literal_number(reference);
        double actual = number(in);
        ASSERT_EQ(bits(actual), bits(expected))
            << "number " << count << " at byte " << start << ": "
            << testing::PrintToString(text.substr(start, reference.position() - start));
        int next = reference.get();
        ASSERT_EQ(in.get(), next) << "after number " << count << " at byte " << start;
        if (next == text_input::end_of_file)
            return;
    }
}

std::string random_text(std::mt19937_64& random, std::size_t size, const std::string& alphabet)
{
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    while (text.size() < size) text += alphabet[pick(random)];
    return text;
}

std::string digits(std::mt19937_64& random, std::size_t count)
{
    return random_text(random, count, "0123456789");
}

TEST(number, random_mixes_of_digits_points_and_spaces)
{
    std::mt19937_64 random(1);
    expect_same_numbers(
        random_text(random, 300000, "0123456789012345678901234567890123456789.. +"));
    expect_same_numbers(random_text(random, 300000, "0123456789.+-*"));
    expect_same_numbers(random_text(random, 300000, "9999999999999999990 .+"));
}

TEST(number, numbers_like_a_flat_expression)
{
    std::mt19937_64 random(2);
    std::uniform_int_distribution<int> length(0, 20);
    std::string text;
    while (text.size() < 500000) {
        text += digits(random, length(random));
        if (length(random) < 18)
            text += '.' + digits(random, length(random));
        text += "+-*/()"[length(random) % 6];
    }
    expect_same_numbers(text);
}

// Integer parts across 2^53, where each step starts to round, and across
// 10^22, past which powers of ten are no longer exact; and past the largest double.
TEST(number, long_integer_parts)
{
    std::mt19937_64 random(3);
    std::string text = "9007199254740992+9007199254740993+9007199254740995+18014398509481985+";
    text += "9007199254740992.5+9007199254740992.0+9007199254740991.75+9007199254740993.5+";
    text += "9999999999999999999999+10000000000000000000001+33248614999999996+";
    for (std::size_t length = 14; length < 60; ++length)
        for (int i = 0; i < 20; ++i)
            text += '1' + digits(random, length) + "+9" + digits(random, length) + ".5+";
    text += '1' + std::string(400, '0') + '+' + digits(random, 1000) + '.' + digits(random, 50);
    expect_same_numbers(text);
}

// Fractions long enough to pass every place that can still move the value,
// and the place where the divisor becomes infinite.
TEST(number, long_fractions)
{
    std::mt19937_64 random(4);
    std::string text = "0.336+1. 5+1..5+1.2.5+12 . 5+5 5 . 5 5+0." + std::string(400, '0') + "1+";
    text += "1." + std::string(400, ' ') + "5+" + "." + std::string(320, '.') + "7+";
    for (std::size_t length = 1; length < 40; ++length)
        for (int i = 0; i < 50; ++i)
            text += digits(random, 1 + i % 17) + '.' + digits(random, length) + '*';
    for (int i = 0; i < 20; ++i)
        text += "0." + digits(random, 300 + i) + "/0.0" + digits(random, 330) + '-';
    expect_same_numbers(text);
}

// Values that end just below a power of two, where the sum of the fraction
// crosses into the next binade.
TEST(number, fractions_that_reach_the_next_power_of_two)
{
    std::string text;
    for (int e = 1; e <= 53; ++e) {
        std::string whole = std::to_string((std::uint64_t{1} << e) - 1);
        for (int nines = 1; nines < 30; nines += 3)
            text += whole + "." + std::string(nines, '9') + "8+" + whole + ".5+";
    }
    expect_same_numbers(text);
}

// Runs of spaces before and between the digits, long enough to be taken a
// word at a time, and one across the end of the input buffer.
TEST(number, long_runs_of_spaces)
{
    std::mt19937_64 random(6);
    std::string text;
    for (std::size_t run = 1; run < 40; ++run)
        text += std::string(run, ' ') + digits(random, run % 20) + std::string(run, ' ') + "7 ." +
                std::string(run, ' ') + "5+";
    text += std::string(read_size, ' ') + "12 3+" + std::string(100000, ' ');
    expect_same_numbers(text);
}

// Numbers that end exactly at, or straddle, the end of the input buffer.
TEST(number, numbers_across_the_buffer_edge)
{
    std::mt19937_64 random(5);
    for (std::size_t shift = 0; shift < 40; ++shift) {
        std::string text(read_size - shift, '+');
        text += digits(random, 12) + '.' + digits(random, 12) + " 3.25+" + digits(random, 30);
        expect_same_numbers(text);
    }
}

}  // namespace
