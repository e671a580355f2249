// same_line_test.cpp -- every build writes the line the x86-64 Linux build
// writes, recorded in x86_64_lines.txt: for every seed of the fuzz corpus,
// and for random expressions made so that the last bits of their steps show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "evaluate_input.h"

namespace
{

// The recorded lines by input name, from lines "name line"; "#" starts a comment.
std::map<std::string, std::string> recorded_lines()
{
    std::ifstream file(X86_64_LINES);
    std::map<std::string, std::string> lines;
    for (std::string text; std::getline(file, text);) {
        const std::size_t space = text.find(' ');
        if (!text.empty() && text[0] != '#' && space != std::string::npos)
            lines[text.substr(0, space)] = text.substr(space + 1);
    }
    return lines;
}

class same_line_test : public testing::Test
{
protected:
    // An input with no line recorded fails with the entry to record, which
    // must come from the x86-64 Linux build.
    void expect_recorded_line(const std::string& name, const std::string& input)
    {
        const std::string written = evaluate_input(input);
        const auto found = recorded.find(name);
        if (found == recorded.end())
            ADD_FAILURE() << "no line recorded for " << name << "; this build writes\n"
                          << name << ' ' << written;
        else
            EXPECT_EQ(written, found->second + line_end) << name;
    }

    const std::map<std::string, std::string> recorded = recorded_lines();
};

TEST_F(same_line_test, fuzz_corpus)
{
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS))
        seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty());
    for (const std::filesystem::path& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        expect_recorded_line(seed.filename().string(), {std::istreambuf_iterator<char>(file), {}});
    }
}

// Expressions from a fixed seed, the same on every platform: the engine's
// output is fixed by the standard, and it is mapped to choices here by hand,
// since a distribution's results differ from one C++ library to another.
// Not the benchmark's flat expression, then, which draws through distributions.
class random_expressions
{
public:
    std::string next()
    {
        const std::string e = '(' + expression(0) + ')';
        const std::string n = number();
        switch (below(4)) {
            case 0:
                return e;
            case 1:
                // The rounding errors of a quotient and a product.
                return e + '/' + n + '*' + n + '-' + e;
            default:
                // The last 23 bits of e's double as a value of their own:
                // adding e times 2^23 rounds them away.
                return e + "-(" + e + '+' + e + "*8388608-" + e + "*8388608)";
        }
    }

private:
    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::string digits(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + below(10));
        return s;
    }

    // Numbers as the scanner's paths take them: short and plain, long
    // integers past 2^53, fractions past the places that still count,
    // spaces inside, a point more. Each piece is drawn in a statement of
    // its own: the order in which the operands of an expression are
    // evaluated is the compiler's to choose.
    std::string number()
    {
        std::string s;
        switch (below(8)) {
            case 0:
                s = std::to_string(1 + below(999));
                break;
            case 1:
                s = '1' + digits(below(15));
                break;
            case 2:
                s = '9' + digits(15 + below(10));
                break;
            case 3:
                s = std::to_string(1 + below(99)) + '.';
                s += digits(1 + below(16));
                break;
            case 4:
                s = digits(below(3)) + '.';
                s += digits(17 + below(30));
                break;
            case 5:
                s = std::string(below(12), ' ');
                s += digits(1 + below(4));
                s += std::string(1 + below(12), ' ');
                s += digits(1 + below(4)) + '.';
                s += std::string(below(3), ' ');
                s += digits(1 + below(6));
                break;
            case 6:
                s = digits(1 + below(3)) + '.';
                s += digits(1 + below(3)) + '.';
                s += digits(below(4));
                break;
            default:
                s = "0.000" + digits(1 + below(12));
                break;
        }
        return s;
    }

    std::string operand(int depth)
    {
        return depth < 3 && below(4) == 0 ? '(' + expression(depth + 1) + ')' : number();
    }

    std::string expression(int depth)
    {
        std::string e = operand(depth);
        for (int terms = below(5); terms > 0; --terms) {
            e += "+-*/"[below(4)];
            e += operand(depth);
        }
        return e;
    }

    std::mt19937_64 random{20261215};
};

constexpr int random_count = 200;
constexpr int random_parts = 4;

// In parts that can run side by side: under an emulator each run of the
// program takes a good part of a second.
class random_part_test : public same_line_test, public testing::WithParamInterface<int>
{
};

TEST_P(random_part_test, random_expressions)
{
    random_expressions source;
    const int part_size = random_count / random_parts;
    for (int i = 0; i < random_count; ++i) {
        const std::string input = source.next();
        if (i / part_size == GetParam())
            expect_recorded_line("random-" + std::to_string(i), input);
    }
}

INSTANTIATE_TEST_SUITE_P(same_line, random_part_test, testing::Range(0, random_parts));

}  // namespace
