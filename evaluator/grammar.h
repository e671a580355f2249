// grammar.h -- the evaluation of one expression from a byte source or from
// bytes in memory.

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "evaluate.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// Evaluates the expression that the bytes of source begin with, read in text
// mode through buffer (at least text_input::smallest_buffer bytes) no further
// than the expression goes, in the arithmetic's own mode. Allows a million
// open brackets, or as many as a memory cap or the heap leave room for; one
// more gives the result of an invalid operation. Takes the same few KiB of
// the caller's stack at any depth.
double evaluate_expression(byte_source& source, std::span<char> buffer);

// Evaluates bytes in memory the same way, copied into buffer, which has room
// for them and text_input::lookahead more.
double evaluate_expression(std::string_view bytes, std::span<char> buffer);

// Where an evaluation ended, as the rules saw it end: its value; the bytes
// of the input before what ended it (CR LF counts two); what that was, a
// character, a line end, a 0x1A or the end of the input; and whether a
// bracket was refused at the nesting limit, which reading went on past.
// Sixteen bytes, so that the grammar returns it in registers where the
// calling convention allows, and keeps none for it through the loop.
struct expression_end {
    expression_end(double value, std::uint64_t length, ending ended_by, bool nesting_limit)
        : value(value),
          length(length),
          ending_code(static_cast<std::uint8_t>(ended_by)),
          limit_reached(nesting_limit)
    {
    }
    ending ended_by() const { return static_cast<ending>(ending_code); }
    bool nesting_limit() const { return limit_reached; }

    double value;
    std::uint64_t length : 60;

private:
    std::uint64_t ending_code : 3;
    std::uint64_t limit_reached : 1;
};

// The same evaluations, telling where they ended.
expression_end evaluate_to_end(byte_source& source, std::span<char> buffer);
expression_end evaluate_to_end(std::string_view bytes, std::span<char> buffer);

// What an evaluation met on its way, for telling a person why it ended where
// it did and why its value is what it is. Positions are offsets in the input's
// bytes, CR LF two of them.
struct expression_trace {
    static constexpr std::uint64_t nowhere = UINT64_MAX;
    static constexpr int no_character = -2;
    // A character other than ")" taken as a closing bracket, as get() gave
    // it, and the one that closed the bracket right before it, where that
    // bracket was its operand.
    struct stand_in {
        std::uint64_t at;
        int character;
        std::uint64_t after_at = nowhere;
        int after_character = no_character;
    };
    // Keeps the first few stand-ins and empty operands a person reads of, in
    // the trace itself, so that tracing takes no memory but the
    // evaluation's; counts them all.
    static constexpr std::size_t kept = 8;

    std::size_t deepest = 0;  // the most brackets open at once
    std::array<stand_in, kept> stand_ins{};
    std::uint64_t stand_in_count = 0;
    // Where operands with no digit began: each is 0, however it ends.
    std::array<std::uint64_t, kept> empty_operands{};
    std::uint64_t empty_operand_count = 0;
    std::uint64_t closed_by_end = 0;     // brackets still open where the input ended
    std::uint64_t refused_at = nowhere;  // the first bracket beyond the nesting limit
    std::uint64_t last_operand_at = 0;   // where the last operand read began
    bool last_operand_is_number = true;
    bool last_operand_is_empty = false;
};

// Evaluates as evaluate_to_end does, and traces what the evaluation met.
expression_end evaluate_traced(byte_source& source,
                               std::span<char> buffer,
                               expression_trace& trace);

}  // namespace evaluate::detail
