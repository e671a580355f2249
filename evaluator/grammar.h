#pragma once

#include "platform/system.h"
#include "runtime/text_input.h"

// What an evaluation gives: the value, and whether a bracket was refused for
// want of stack where a full stack would have held it.
struct evaluation {
    double value;
    bool stack_ran_short;
};

// Evaluates the expression that comes next in `in`, reading no further than
// it goes, with as many brackets open at once as the nesting budget allows on
// stack, the stack it runs on; in the arithmetic's own mode.
evaluation evaluate_expression(text_input& in, const stack_extent& stack);
