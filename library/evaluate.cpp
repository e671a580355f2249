// evaluate.cpp -- the library's calls: bytes in memory, copied once into a
// buffer on the stack where they fit, else streamed through it.

#include "evaluate.h"

#include <array>
#include <span>

#include "evaluator/grammar.h"
#include "library/public_evaluation.h"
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
