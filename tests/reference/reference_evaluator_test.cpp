// reference_evaluator_test.cpp -- the library's value against the plain
// reference evaluator, bit for bit, on the fuzz corpus and on random text.

#include "reference_evaluator.h"

#include <evaluate.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mismatches.h"

namespace
{

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

void expect_reference_value(mismatches& found, const std::string& input)
{
    found.check(bits(evaluate::value(input)), bits(reference_value(input)), [&] {
        return "the input " + testing::PrintToString(input);
    });
}

TEST(reference, the_fuzz_corpus_evaluates_as_the_reference_does)
{
    mismatches found;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        expect_reference_value(found, {std::istreambuf_iterator<char>(file), {}});
    }
}

// Runs of digits, points and spaces of every length, operators, brackets,
// line ends in both forms, the byte that ends a text file and a stray letter.
// The engine's words are mapped to choices by hand, the same with every C++
// library.
TEST(reference, random_text_evaluates_as_the_reference_does)
{
    const std::string pieces[] = {"0",
                                  "7",
                                  "9",
                                  ".",
                                  " ",
                                  "+",
                                  "-",
                                  "*",
                                  "/",
                                  "(",
                                  ")",
                                  "\r\n",
                                  "\r",
                                  "\n",
                                  "\x1a",
                                  "a",
                                  "\xef"};
    std::mt19937_64 random(20261215);
    mismatches found;
    for (int i = 0; i < 20000 && found.few(); ++i) {
        std::string input;
        const std::size_t length = random() % 80;
        while (input.size() < length) {
            const std::uint64_t word = random();
            if (word % 4 == 0)
                input += std::string(1 + word / 4 % 24, static_cast<char>('0' + word / 128 % 10));
            else
                input += pieces[word / 4 % std::size(pieces)];
        }
        expect_reference_value(found, input);
    }
}

}  // namespace
