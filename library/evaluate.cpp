// evaluate.cpp -- the library's calls, and the one place that chooses where
// an evaluation's bytes come from and the buffer they are read through.

#include "evaluate.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <span>

#include "evaluator/grammar.h"
#include "library/evaluation.h"
#include "runtime/scientific.h"
#include "runtime/text_input.h"

namespace evaluate
{

using namespace detail;

double value(std::string_view input) noexcept
{
    std::array<char, memory_buffer_size> buffer;
    if (input.size() <= memory_buffer_size - text_input::lookahead)
        return evaluate_expression(input, buffer);
    memory_bytes bytes(input);
    return evaluate_expression(bytes, buffer);
}

std::string line(double value)
{
    return scientific_line(value);
}

std::string line(std::string_view input)
{
    return line(value(input));
}

}  // namespace evaluate

namespace evaluate::detail
{

namespace
{

// Allocates a buffer on the heap, not zeroed: the caller's stack keeps to
// frames, and reads fill what is read.
std::unique_ptr<char[]> unfilled_buffer(std::size_t size)
{
    return std::unique_ptr<char[]>(new char[size]);
}

}  // namespace

// Reads through the smallest buffer, on the stack, where the heap has no room
// for the large one: slower, the same value.
double input_file::value()
{
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[text_input::file_buffer_size]);
    if (!buffer) {
        std::array<char, text_input::smallest_buffer> small;
        return evaluate_expression(bytes, small);
    }
    return evaluate_expression(bytes, std::span(buffer.get(), text_input::file_buffer_size));
}

double streamed_value(std::string_view bytes, std::size_t buffer_size)
{
    memory_bytes source(bytes);
    const std::unique_ptr<char[]> buffer = unfilled_buffer(buffer_size);
    return evaluate_expression(source, std::span(buffer.get(), buffer_size));
}

}  // namespace evaluate::detail
