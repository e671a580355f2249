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
            end.nesting_limit() ? ending::nesting_limit : end.ended_by()};
}

namespace
{

// Reads with read(buffer, tail) through the smallest buffer and tail, on the
// stack: out of line, so that only a read that needs it takes the room.
template <class Read>
[[gnu::noinline]] auto through_small_buffer(Read read)
{
    constexpr std::size_t size = text_input::smallest_buffer;
    std::array<char, size + tail_room(size)> small;
    return read(std::span(small.data(), size), std::span(small.data() + size, tail_room(size)));
}

// Reads with read(buffer, tail) through text_input::file_buffer_size bytes
// on the heap, or through the smallest buffer where the heap has no room for
// the large one: slower, the same value. Takes the room an explanation keeps
// its tail in beside the buffer, for the plain run too, which never touches
// it: both take the same memory, so a limit on it gives both the same line.
template <class Read>
auto through_file_buffer(Read read)
{
    constexpr std::size_t size = text_input::file_buffer_size;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + tail_room(size)]);
    if (!buffer)
        return through_small_buffer(read);
    return read(std::span(buffer.get(), size), std::span(buffer.get() + size, tail_room(size)));
}

}  // namespace

double input_file::value()
{
    return through_file_buffer([this](std::span<char> buffer, std::span<char>) {
        return evaluate_expression(bytes, buffer);
    });
}

explanation input_file::explained()
{
    return through_file_buffer([this](std::span<char> buffer, std::span<char> tail) {
        return explain(bytes, buffer, tail);
    });
}

expression_end read_to_end(byte_source& source)
{
    return through_file_buffer([&source](std::span<char> buffer, std::span<char>) {
        return evaluate_to_end(source, buffer);
    });
}

// Reads the bytes as the program reads its file, through the same buffer.
explanation explain(std::string_view input)
{
    memory_bytes source(input);
    return through_file_buffer([&source](std::span<char> buffer, std::span<char> tail) {
        return explain(source, buffer, tail);
    });
}

double streamed_value(std::string_view bytes, std::size_t buffer_size)
{
    memory_bytes source(bytes);
    // Not zeroed: reads fill what is read.
    const std::unique_ptr<char[]> buffer(new char[buffer_size]);
    return evaluate_expression(source, std::span(buffer.get(), buffer_size));
}

}  // namespace evaluate::detail
