#include "evaluate.h"

#include <array>
#include <cstddef>

#include "arithmetic/extended.h"
#include "evaluator/grammar.h"
#include "evaluator/nesting.h"
#include "runtime/scientific.h"
#include "runtime/text_input.h"

namespace evaluate
{

using namespace detail;

namespace
{

// The caller's stack a call may take for its brackets, at the budget's cost
// per bracket: a hundred and more open at once, as no expression written by
// hand has, within the stack of any thread. Deeper input starts over on a
// stack of its own.
constexpr std::size_t callers_stack = 128 * 1024;

// Bytes in memory are read a few kilobytes at a time: enough to keep the
// copying cheap, little enough for the stack of any thread.
constexpr std::size_t buffer_size = 4096 + text_input::lookahead;

evaluation evaluate_bytes(std::string_view input, const stack_extent& stack)
{
    memory_bytes bytes(input);
    std::array<char, buffer_size> buffer;
    return evaluate_expression(bytes, buffer, stack);
}

}  // namespace

double value(std::string_view input) noexcept
{
    const evaluation shallow = evaluate_bytes(input, stack_extent::from_here(callers_stack));
    if (!shallow.stack_ran_short)
        return shallow.value;
    auto deep = [input](const stack_extent& stack) { return evaluate_bytes(input, stack).value; };
    return call_on_stack(nesting_budget::full_stack, deep);
}

// "1.400000e+001" becomes "1.40000000000000E+0001": a fourth exponent digit
// and eight zeros that carry no precision.
std::string line(double value)
{
    std::string line;
    {
        const extended_mode mode;
        line = scientific(value);
    }
    line.insert(line.length() - 3, 1, '0');
    line.insert(line.length() - 6, "00000000E");
    line.erase(line.length() - 6, 1);
    return line;
}

std::string line(std::string_view input)
{
    return line(value(input));
}

}  // namespace evaluate
