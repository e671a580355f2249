// public_evaluation.h -- what the public calls share with the rest of the
// library: the buffer they read bytes in memory through, and where an
// evaluation ended, told as they tell it.

#pragma once

#include <cstddef>

#include "evaluate.h"
#include "evaluator/grammar.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// The buffer evaluate::value() reads bytes in memory through: a few KiB,
// enough to keep copying cheap, little enough for any thread's stack. Input
// that fits is copied once and read without a source.
constexpr std::size_t memory_buffer_size = 4096 + text_input::lookahead;

// Where an evaluation ended, as the public calls tell it: the nesting limit,
// where it was reached, before what ended the reading.
inline evaluation public_evaluation(const expression_end& end)
{
    return {end.value,
            static_cast<std::size_t>(end.length),
            end.nesting_limit() ? ending::nesting_limit : end.ended_by()};
}

}  // namespace evaluate::detail
