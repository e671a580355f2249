// explanation_test.cpp -- an explanation's end agrees with the plain
// evaluation's, its part shown ends where the expression did, and its trace
// counts what the grammar met, short inputs and long ones alike.

#include "library/explanation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "evaluate.h"
#include "library/file_reading.h"

namespace
{

using evaluate::detail::explained_as_file;
using evaluate::detail::visible;

std::string repeated(const std::string& part, std::size_t times)
{
    std::string whole;
    for (std::size_t i = 0; i < times; ++i) whole += part;
    return whole;
}

// Long sums put the end past the first buffers, where only the kept tail of
// the input holds the bytes shown; past the nesting limit the end is told
// the same way as before it.
TEST(explanation, ends_where_the_evaluation_does)
{
    const std::string long_sum = repeated("1+", 200000);
    const std::string inputs[] = {"",
                                  "2+3*4",
                                  "2* (3)",
                                  "(2a+1)",
                                  "1+2\r\n+3",
                                  "(1+\x1A",
                                  std::string("1+2\0+3", 6),
                                  long_sum + "x",
                                  long_sum + "2\r\n",
                                  "(" + long_sum + "2\n+3)*",
                                  long_sum + "2\x1A",
                                  std::string(300000, '(') + "1"};
    // Past the nesting limit, reading goes on to a closer of every kind.
    const std::string beyond = std::string(1000001, '(') + "7";
    const std::string limit_inputs[] = {beyond,
                                        beyond + "\x1A",
                                        beyond + repeated("\r\n", 1000001),
                                        beyond + repeated(")", 1000001),
                                        beyond + repeated("a", 999999) + "\n)",
                                        beyond + repeated(" ", 1000001)};
    std::vector<std::string> all(std::begin(inputs), std::end(inputs));
    all.insert(all.end(), std::begin(limit_inputs), std::end(limit_inputs));
    for (const std::string& input : all) {
        SCOPED_TRACE(visible(input.substr(0, 12)) + ", " + std::to_string(input.size()) + " bytes");
        const evaluate::evaluation plain = evaluate::evaluation_of(input);
        const auto e = explained_as_file(input);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(e.result.value),
                  std::bit_cast<std::uint64_t>(plain.value));
        EXPECT_EQ(e.result.length, plain.length);
        EXPECT_EQ(e.result.ending, plain.ending);
        EXPECT_LE(e.mark, e.shown.size());
        const std::string before = visible(input.substr(0, plain.length));
        const std::string shown_before = e.shown.substr(0, e.mark);
        if (shown_before.rfind("...", 0) == 0)
            EXPECT_EQ(before.substr(before.size() - (shown_before.size() - 3)),
                      shown_before.substr(3));
        else
            EXPECT_EQ(before, shown_before);
    }
}

// An operand of spaces before a bracket is told apart from one with a digit
// in it however long it is, when its start is long gone from the bytes kept.
TEST(explanation, tells_an_operand_of_spaces_however_long)
{
    const std::string spaces(600000, ' ');
    const std::pair<std::string, std::string> cases[] = {
        {"2*" + spaces + spaces + "(", "a space before a bracket"},
        {"2*1" + spaces + spaces + "(", "a bracket right after an operand"},
        {"2*" + spaces + "1" + spaces + "(", "a bracket right after an operand"},
        {"2*" + spaces + "(", "a space before a bracket"},
    };
    for (const auto& [input, reason] : cases) {
        SCOPED_TRACE(input.size());
        const auto e = explained_as_file(input);
        EXPECT_EQ(e.reason.rfind(reason, 0), 0u) << e.reason;
        EXPECT_EQ(e.result.length, input.size() - 1);
    }
}

TEST(explanation, traces_depth_and_stand_ins)
{
    struct traced {
        std::string input;
        std::size_t deepest;
        std::size_t notes;
    };
    const traced cases[] = {
        {"((1)+(2))", 2, 0},
        {"(((1a", 3, 1},
        // The first few characters that closed brackets are named, the rest counted.
        {std::string(20, '(') + "1" + std::string(20, 'x'), 20, 9},
    };
    for (const traced& c : cases) {
        SCOPED_TRACE(c.input);
        const auto e = explained_as_file(c.input);
        EXPECT_EQ(e.deepest, c.deepest);
        EXPECT_EQ(e.notes.size(), c.notes);
    }
}

TEST(explanation, writes_values_for_people)
{
    const std::pair<std::string, std::string> values[] = {
        {"2+3*4", "14"},
        {"1/3", "0.33333333333333331"},
        {"0-1/8", "-0.125"},
        {"1/100000000", "1e-8"},
        {"123456789012345678901", "1.2345678901234568e+20"},
        {"1" + std::string(30, '0'), "9.9999999999999988e+29"},
        {"(0-1)*0", "-0"},
        {"1/0", "infinity"},
        {"0/0", "-NaN"},
    };
    for (const auto& [input, text] : values)
        EXPECT_EQ(explained_as_file(input).value_text, text) << input;
}

}  // namespace
