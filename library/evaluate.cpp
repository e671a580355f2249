#include "evaluate.h"

#include <array>
#include <cstddef>

#include "evaluator/grammar.h"
#include "runtime/scientific.h"
#include "runtime/text_input.h"

namespace evaluate
{

using namespace detail;

namespace
{

// Bytes in memory are read a few kilobytes at a time: enough to keep the
// copying cheap, little enough for the stack of any thread. Input that fits
// is copied once and read without a source.
constexpr std::size_t buffer_size = 4096 + text_input::lookahead;

}  // namespace

double value(std::string_view input) noexcept
{
    std::array<char, buffer_size> buffer;
    if (input.size() <= buffer_size - text_input::lookahead)
        return evaluate_expression(input, buffer);
    memory_bytes bytes(input);
    return evaluate_expression(bytes, buffer);
}

std::string line(double value)
{
    return scientific_line(value);
}

std::string line(std::string_view input)
{
    return line(value(input));
}

}  // namespace evaluate
