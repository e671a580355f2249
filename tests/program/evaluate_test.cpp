// evaluate_test.cpp -- the black-box cases of line_cases.h: each writes
// input.txt in a fresh directory, runs the program and compares the one line
// it writes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "evaluate_input.h"
#include "line_cases.h"

namespace line_cases
{

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// evaluation. The cut comes before the escaping: an input of 61 bytes shows its first 60 and then
// "...".
void PrintTo(const evaluation& e, std::ostream* out)
{
    *out << testing::PrintToString(e.input.substr(0, 60)) << (e.input.size() > 60 ? "..." : "");
}

// Prints the parts and the depth instead of the built input, whose length grows with the depth.
void PrintTo(const deep_input& n, std::ostream* out)
{
    *out << n.depth << " x " << testing::PrintToString(n.bracket) << " after "
         << testing::PrintToString(n.before) << ", then " << testing::PrintToString(n.after)
         << (n.closed ? " and as many )" : "");
}

}  // namespace line_cases

namespace
{

using line_cases::deep_input;
using line_cases::evaluation;
using line_cases::repeat;

class evaluate_test : public testing::TestWithParam<evaluation>
{
};

TEST_P(evaluate_test, writes_the_line)
{
    // The whole of output.txt is compared, so a missing line end or a second line fails too.
    EXPECT_EQ(evaluate_input(GetParam().input), GetParam().line + line_end);
}

INSTANTIATE_TEST_SUITE_P(grammar, evaluate_test, testing::ValuesIn(line_cases::grammar));
INSTANTIATE_TEST_SUITE_P(number, evaluate_test, testing::ValuesIn(line_cases::number));
INSTANTIATE_TEST_SUITE_P(extended_precision,
                         evaluate_test,
                         testing::ValuesIn(line_cases::extended_precision));
INSTANTIATE_TEST_SUITE_P(stored_as_double,
                         evaluate_test,
                         testing::ValuesIn(line_cases::stored_as_double));
INSTANTIATE_TEST_SUITE_P(result_line, evaluate_test, testing::ValuesIn(line_cases::result_line));
INSTANTIATE_TEST_SUITE_P(special_values,
                         evaluate_test,
                         testing::ValuesIn(line_cases::special_values));
INSTANTIATE_TEST_SUITE_P(text_mode, evaluate_test, testing::ValuesIn(line_cases::text_mode));

class nesting_test : public testing::TestWithParam<deep_input>
{
};

TEST_P(nesting_test, writes_the_line)
{
    const deep_input& n = GetParam();
    // With before "2*", bracket "(1+", depth 2 and after "3", a closed case gives "2*(1+(1+3))"
    // and an open one "2*(1+(1+3". One ")" is added per repetition, so a closed case balances only
    // if its bracket text opens exactly one.
    const std::string input =
        n.before + repeat(n.bracket, n.depth) + n.after + (n.closed ? repeat(")", n.depth) : "");
    EXPECT_EQ(evaluate_input(input), n.line + line_end);
}

INSTANTIATE_TEST_SUITE_P(nesting, nesting_test, testing::ValuesIn(line_cases::nesting));
INSTANTIATE_TEST_SUITE_P(long_input, nesting_test, testing::ValuesIn(line_cases::long_input));

}  // namespace
