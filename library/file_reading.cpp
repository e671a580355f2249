// file_reading.cpp -- input read as the program reads its input file, and
// the one place that chooses the buffer it is read through.

#include "library/file_reading.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "evaluator/grammar.h"
#include "library/public_evaluation.h"
#include "platform/system.h"

namespace evaluate::detail
{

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
// new char[] leaves the bytes unwritten, where make_unique would zero them:
// zeroing writes every page of the buffer and of the tail's room, each one
// memory taken and time spent before the first read, where a short input
// touches one page.
template <class Read>
auto through_file_buffer(Read read)
{
    constexpr std::size_t size = text_input::file_buffer_size;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + tail_room(size)]);
    if (!buffer)
        return through_small_buffer(read);
    return read(std::span(buffer.get(), size), std::span(buffer.get() + size, tail_room(size)));
}

explanation explained_through_file_buffer(byte_source& source)
{
    return through_file_buffer([&source](std::span<char> buffer, std::span<char> tail) {
        return explain(source, buffer, tail);
    });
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
    return explained_through_file_buffer(bytes);
}

file_evaluation evaluation_of_file(const char* path)
{
    file_bytes file(path);
    const expression_end end =
        through_file_buffer([&file](std::span<char> buffer, std::span<char>) {
            return evaluate_to_end(file, buffer);
        });
    const int error = file.failure().error;
    return {public_evaluation(end), error ? error_text(error) : std::string()};
}

explanation explained_as_file(std::string_view bytes)
{
    memory_bytes source(bytes);
    return explained_through_file_buffer(source);
}

double streamed_value(std::string_view bytes, std::size_t buffer_size)
{
    memory_bytes source(bytes);
    // Left unwritten, not zeroed: the reads write every byte the evaluator
    // looks at, and a look at one they did not write stays a fault that a
    // memory checker reports, where zeroing would make it read as the zeros
    // after the input's end.
    const std::unique_ptr<char[]> buffer(new char[buffer_size]);
    return evaluate_expression(source, std::span(buffer.get(), buffer_size));
}

}  // namespace evaluate::detail
