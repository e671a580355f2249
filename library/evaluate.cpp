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
// copying cheap, little enough for the stack of any thread.
constexpr std::size_t buffer_size = 4096 + text_input::lookahead;

}  // namespace

double value(std::string_view input) noexcept
{
    memory_bytes bytes(input);
    std::array<char, buffer_size> buffer;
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
