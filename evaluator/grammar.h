// grammar.h -- the evaluation of one expression from a byte source or from
// bytes in memory.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/text_input.h"

namespace evaluate::detail
{

// Evaluates the expression that the bytes of source begin with, read in text
// mode through buffer (at least text_input::smallest_buffer bytes) no further
// than the expression goes, in the arithmetic's own mode. Allows a million
// open brackets, or as many as the stack and a memory cap leave room for; one
// more gives the result of an invalid operation. Runs short input on the
// caller's stack (a few tens of KiB), and again from the start on a deep
// stack where it nests deeper; long input, and input of unknown length, on
// the deep stack from the start, so no more than a buffer's worth is read
// twice.
double evaluate_expression(byte_source& source, std::span<char> buffer);

// Evaluates bytes in memory the same way, copied into buffer, which has room
// for them and text_input::lookahead more.
double evaluate_expression(std::string_view bytes, std::span<char> buffer);

// Where an evaluation ended: its value; the bytes of the input before the
// first character the expression did not take (CR LF counts two, and a 0x1A
// that ended the input is counted as taken); whether the input had ended
// there; and whether a bracket was refused at the nesting limit.
struct expression_end {
    double value;
    std::uint64_t taken;
    bool input_ended;
    bool nesting_limit;
};

// The same evaluations, telling where they ended.
expression_end evaluate_to_end(byte_source& source, std::span<char> buffer);
expression_end evaluate_to_end(std::string_view bytes, std::span<char> buffer);

}  // namespace evaluate::detail
