#pragma once

#include <span>

#include "platform/system.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// What an evaluation gives: the value, and whether a bracket was refused for
// want of stack where a full stack would have held it.
struct evaluation {
    double value;
    bool stack_ran_short;
};

// Evaluates the expression that the bytes of source begin with, read in text
// mode through buffer (at least text_input::smallest_buffer bytes) and no
// further than the expression goes, with as many brackets open at once as
// the nesting budget allows on stack, the stack it runs on; in the
// arithmetic's own mode.
evaluation evaluate_expression(byte_source& source,
                               std::span<char> buffer,
                               const stack_extent& stack);

}  // namespace evaluate::detail
