// evaluation.h -- the evaluations the library puts together for the program
// and the fuzz target, beside its public calls in evaluate.h.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluate.h"
#include "evaluator/grammar.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

struct explanation;

// Sizes the buffer evaluate::value() reads bytes in memory through: a few KiB,
// enough to keep copying cheap, little enough for any thread's stack. Input
// that fits is copied once and read without a source.
constexpr std::size_t memory_buffer_size = 4096 + text_input::lookahead;

// Tells where an evaluation ended as the public calls do: the nesting limit,
// where it was reached, before what ended the reading.
evaluation public_evaluation(const expression_end& end);

// Opens the program's input file at once, before the program creates its
// output file, and evaluates it once, when asked. A file that cannot be
// opened or read reads as empty.
class input_file
{
public:
    explicit input_file(const char* path) : bytes(path) {}

    // Returns the value of the expression the file begins with, read through
    // a buffer of text_input::file_buffer_size bytes.
    double value();
    // Explains the expression the file begins with, from one reading.
    explanation explained();

private:
    file_bytes bytes;
};

// Evaluates the expression that a source's bytes begin with, read through
// the buffer the program's input file is read through, and tells where it
// ended.
expression_end read_to_end(byte_source& source);

// Returns the value of the expression in a file holding these bytes, streamed
// through a buffer of buffer_size bytes, at least text_input::smallest_buffer:
// the smaller the buffer, the more places its refills fall in.
double streamed_value(std::string_view bytes, std::size_t buffer_size);

}  // namespace evaluate::detail
