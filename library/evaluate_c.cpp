// evaluate_c.cpp -- the C interface of evaluate_c.h, over the C++ calls:
// nothing they throw can reach it, and the line goes into the caller's buffer.

#include "evaluate_c.h"

#include <array>
#include <cstring>
#include <string_view>

#include "evaluate.h"
#include "runtime/scientific.h"

using evaluate::detail::longest_line;

// Turns each pointer and size into a string_view, calls the C++ evaluator and returns plain C
// values. A line made from input goes through evaluate_value and then evaluate_line_of_value, so
// one place decides what fits the caller's buffer. These assertions stop the build if the C
// constants and the C++ ones drift apart; the cast in evaluate_evaluation_of relies on equal
// numbers.
static_assert(EVALUATE_LINE_SIZE == longest_line + 1);
static_assert(EVALUATE_CHARACTER == static_cast<int>(evaluate::ending::character));
static_assert(EVALUATE_LINE_END == static_cast<int>(evaluate::ending::line_end));
static_assert(EVALUATE_END_OF_FILE == static_cast<int>(evaluate::ending::end_of_file));
static_assert(EVALUATE_END_OF_INPUT == static_cast<int>(evaluate::ending::end_of_input));
static_assert(EVALUATE_NESTING_LIMIT == static_cast<int>(evaluate::ending::nesting_limit));

extern "C" {

double evaluate_value(const char* input, size_t size) noexcept
{
    return evaluate::value(std::string_view(input, size));
}

evaluate_evaluation evaluate_evaluation_of(const char* input, size_t size) noexcept
{
    const evaluate::evaluation e = evaluate::evaluation_of(std::string_view(input, size));
    return {e.value, e.length, static_cast<evaluate_ending>(e.ending)};
}

size_t evaluate_line_of_value(double value, char* line, size_t line_size) noexcept
{
    std::array<char, longest_line> text;
    const size_t length = evaluate::detail::write_scientific_line(value, text);
    // The length leaves out the NUL, so equality is already too small: the 22 characters of
    // "1.40000000000000E+0001" need a line_size of 23. With a size of 0 the pointer is not touched
    // and may be null.
    if (length >= line_size) {
        if (line_size != 0)
            line[0] = '\0';
        return 0;
    }
    std::memcpy(line, text.data(), length);
    line[length] = '\0';
    return length;
}

size_t evaluate_line(const char* input, size_t size, char* line, size_t line_size) noexcept
{
    return evaluate_line_of_value(evaluate_value(input, size), line, line_size);
}

const char* evaluate_version() noexcept
{
    return EVALUATE_VERSION;
}

}  // extern "C"
