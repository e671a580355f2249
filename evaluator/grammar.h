#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/text_input.h"

namespace evaluate::detail
{

// Evaluates the expression that the bytes of source begin with, read in text
// mode through buffer (at least text_input::smallest_buffer bytes) and no
// further than the expression goes, in the arithmetic's own mode. Up to a
// million brackets may be open at once, or as many as the stack and a
// memory cap leave room for; one more gives the result of an invalid
// operation. Short input is evaluated on the caller's stack, taking a few
// tens of kilobytes of it, and again from its start on a deep stack of its
// own where it nests deeper than that holds; long input, and input whose
// length cannot be told, on the deep stack from the start, so that no more
// than a buffer's worth is ever read twice.
double evaluate_expression(byte_source& source, std::span<char> buffer);

// The same for bytes in memory, copied into buffer, which has room for them
// and text_input::lookahead more.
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
