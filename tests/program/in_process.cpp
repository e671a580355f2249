// in_process.cpp -- the tests of lines where the program cannot be started as
// a process, as under node: the library's line for the input, in the process.

#include <evaluate.h>

#include <string>

#include "evaluate_input.h"
#include "platform/system.h"

const std::string line_end(evaluate::detail::line_end);

std::string evaluate_input(const std::string& input)
{
    return evaluate::line(input) + line_end;
}
