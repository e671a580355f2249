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
    return public_evaluation(in_memory(input, [](auto& bytes, std::span<char> buffer) {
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

evaluation public_evaluation(const expression_end& end)
{
    return {end.value,
            static_cast<std::size_t>(end.length),
            end.nesting_limit ? ending::nesting_limit : end.ended_by};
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
