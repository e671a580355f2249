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
#include "library/explanation.h"
#include "runtime/scientific.h"
#include "runtime/text_input.h"

namespace evaluate
{

using namespace detail;

namespace
{

// Runs one of the grammar's entries on bytes in memory: copied once into a
// buffer on the stack where they fit, else streamed through it. Inlined:
// a short call pays for no call more.
template <class Entry>
[[gnu::always_inline]] inline auto in_memory(std::string_view input, Entry entry)
{
    std::array<char, memory_buffer_size> buffer;
    if (input.size() <= memory_buffer_size - text_input::lookahead)
        return entry(input, buffer);
    memory_bytes bytes(input);
    return entry(bytes, buffer);
}

}  // namespace

double value(std::string_view input) noexcept
{
    return in_memory(input, [](auto& bytes, std::span<char> buffer) {
        return evaluate_expression(bytes, buffer);
    });
}

evaluation evaluation_of(std::string_view input) noexcept
{
    return with_ending(input, 0, in_memory(input, [](auto& bytes, std::span<char> buffer) {
                           return evaluate_to_end(bytes, buffer);
                       }));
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

// Names what ended the expression, from where it ended in the bytes. The
// input reads CR LF as one LF, and a put-back LF stands where the LF does:
// the CR before it belongs to the line end. A 0x1A that ended the input is
// counted as read. bytes hold the input from its byte `first` on, those
// around the end among them.
evaluation with_ending(std::string_view bytes, std::uint64_t first, const expression_end& end)
{
    const auto at = [&](std::uint64_t offset) { return bytes[offset - first]; };
    std::size_t length = end.taken;
    if (end.nesting_limit)
        return {end.value, length, ending::nesting_limit};
    if (end.input_ended) {
        if (length > 0 && at(length - 1) == '\x1A')
            return {end.value, length - 1, ending::end_of_file};
        return {end.value, length, ending::end_of_input};
    }
    if (at(length) != '\n')
        return {end.value, length, ending::character};
    if (length > 0 && at(length - 1) == '\r')
        --length;
    return {end.value, length, ending::line_end};
}

namespace
{

// Reads with read(buffer) through text_input::file_buffer_size bytes on the
// heap, or through the smallest buffer, on the stack, where the heap has no
// room for the large one: slower, the same value.
template <class Read>
auto through_file_buffer(Read read)
{
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[text_input::file_buffer_size]);
    if (!buffer) {
        std::array<char, text_input::smallest_buffer> small;
        return read(std::span<char>(small));
    }
    return read(std::span(buffer.get(), text_input::file_buffer_size));
}

}  // namespace

double input_file::value()
{
    return through_file_buffer(
        [this](std::span<char> buffer) { return evaluate_expression(bytes, buffer); });
}

explanation input_file::explained()
{
    return through_file_buffer([this](std::span<char> buffer) { return explain(bytes, buffer); });
}

expression_end read_to_end(byte_source& source)
{
    return through_file_buffer(
        [&source](std::span<char> buffer) { return evaluate_to_end(source, buffer); });
}

// Reads the bytes as the program reads its file, through the same buffer.
explanation explain(std::string_view input)
{
    memory_bytes source(input);
    return through_file_buffer(
        [&source](std::span<char> buffer) { return explain(source, buffer); });
}

double streamed_value(std::string_view bytes, std::size_t buffer_size)
{
    memory_bytes source(bytes);
    // Not zeroed: reads fill what is read.
    const std::unique_ptr<char[]> buffer(new char[buffer_size]);
    return evaluate_expression(source, std::span(buffer.get(), buffer_size));
}

}  // namespace evaluate::detail
