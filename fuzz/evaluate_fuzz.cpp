// evaluate_fuzz.cpp -- the fuzz target: checks each input's value against the
// plain reference evaluator and its line for one result line.

// Feeds each input to the evaluator as an input file's bytes: in memory,
// streamed through the smallest buffer, so that refills fall everywhere, and
// traced as --explain reads it, which must end where the plain reading does;
// the value must match the reference bit for bit.

#include <evaluate.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/file_reading.h"
#include "reference_evaluator.h"

using evaluate::detail::explained_as_file;
using evaluate::detail::streamed_value;
using evaluate::detail::text_input;

namespace
{

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Tests for "-1.23456700000000E-0012": optional sign, a digit, a point, six
// digits, eight zeros, E, the exponent's sign and four digits, the first 0.
bool is_finite_line(std::string_view line)
{
    if (!line.empty() && line[0] == '-')
        line.remove_prefix(1);
    if (line.size() != 22 || !is_digit(line[0]) || line[1] != '.')
        return false;
    for (std::size_t i = 2; i < 8; ++i)
        if (!is_digit(line[i]))
            return false;
    if (line.substr(8, 8) != "00000000" || line[16] != 'E')
        return false;
    if ((line[17] != '+' && line[17] != '-') || line[18] != '0')
        return false;
    return is_digit(line[19]) && is_digit(line[20]) && is_digit(line[21]);
}

void expect_same_bits(double value, double expected, const char* how)
{
    if (std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(expected)) {
        std::fprintf(stderr,
                     "evaluate_fuzz: the value %s is %a where the reference finds %a\n",
                     how,
                     value,
                     expected);
        std::abort();
    }
}

bool is_result_line(std::string_view text)
{
    return is_finite_line(text) || text == "1.#INF0000000000E+0000" ||
           text == "-1.#INF0000000000E+0000" || text == "-1.#IND0000000000E+0000" ||
           text == "1.#QNAN0000000000E+0000" || text == "-1.#QNAN0000000000E+0000";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const double value = evaluate::value(input);
    const double expected = reference_value(input);
    expect_same_bits(value, expected, "in memory");
    expect_same_bits(streamed_value(input, text_input::smallest_buffer), expected, "streamed");
    // The traced evaluation that explains an input ends where the plain one does.
    const evaluate::evaluation plain = evaluate::evaluation_of(input);
    const evaluate::evaluation traced = explained_as_file(input).result;
    expect_same_bits(traced.value, expected, "traced");
    if (traced.length != plain.length || traced.ending != plain.ending) {
        std::fprintf(stderr,
                     "evaluate_fuzz: explained as ended after %zu bytes (%d), not %zu (%d)\n",
                     traced.length,
                     static_cast<int>(traced.ending),
                     plain.length,
                     static_cast<int>(plain.ending));
        std::abort();
    }
    const std::string line = evaluate::line(value);
    if (!is_result_line(line)) {
        std::fprintf(stderr, "evaluate_fuzz: not a result line: \"%s\"\n", line.c_str());
        std::abort();
    }
    return 0;
}
