// Evaluates the arithmetic expression in "input.txt" and writes its value to
// "output.txt" as one line in a fixed scientific notation: "2+3*4" gives
// "1.40000000000000E+0001". It reports nothing and always exits with 0.

#include <array>

#include "evaluate.h"
#include "evaluator/grammar.h"
#include "evaluator/nesting.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

// As the original started: "input.txt" opened for reading, then
// "output.txt" created or emptied, even if nothing is ever read; then the
// one evaluation, on a stack that holds the most brackets there may be, and
// its line. The files close in the opposite order.
int main()
{
    file_bytes input("input.txt");
    text_output output("output.txt");

    std::array<char, text_input::file_buffer_size> buffer;
    auto evaluation_on = [&input, &buffer](const stack_extent& stack) {
        return evaluate_expression(input, buffer, stack).value;
    };
    const double value = call_on_stack(nesting_budget::full_stack, evaluation_on);
    output.write_line(evaluate::line(value));
    return 0;
}
