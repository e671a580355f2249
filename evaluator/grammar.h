#pragma once

#include <span>

#include "platform/system.h"
#include "read_ahead.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// Evaluates the expression that the bytes of source begin with, read in text
// mode through buffer (at least text_input::smallest_buffer bytes) and no
// further than the expression goes, in the arithmetic's own mode. Up to a
// million brackets may be open at once, or as many as the stack and a
// memory cap leave room for; one more gives the result of an invalid
// operation. Most input is evaluated on the caller's stack, taking a few
// tens of kilobytes of it; input that nests deeper is evaluated on a stack of
// its own: again from its start where the source can go back there, else
// from the start on that stack.
double evaluate_expression(byte_source& source, std::span<char> buffer);

// The same for a file read ahead, taking the numbers found there.
double evaluate_expression(read_ahead& file, std::span<char> buffer);

}  // namespace evaluate::detail
