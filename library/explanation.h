// explanation.h -- why an expression ended where it did, and what else made
// its value, in words, and the one text that tells it all: for the
// program's --explain, the page and any other caller. file_reading.h
// explains input read as the program reads its file.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

struct explanation {
    evaluation result;  // the value, the bytes taken, what ended them
    // The bytes taken and those that ended them, with control characters
    // made visible ("\n", "\r", "\t", "\x1A"), cut at the front so that the
    // part before the end fits in shown_width columns.
    std::string shown;
    std::size_t mark;  // the column of shown where the expression ended
    std::string reason;
    std::vector<std::string> notes;  // what else made the value
    std::size_t deepest;             // the most brackets open at once
    std::string value_text;  // the value in 17 significant digits, or fewer where they end in zeros
    // All of it as a person reads it, as the program shows it: the part
    // shown with a caret under where the expression ended, the reason, the
    // notes, the brackets, the value and the line.
    std::string text;
};

// The columns of the part shown: a screen's width, with the reason's words
// under it.
constexpr std::size_t shown_width = 64;

// The size of the room an explanation keeps the input's last bytes in, for
// reads of up to buffer_size bytes: those the end may lie among, a screen's
// width before them, and a quarter more so that they move seldom.
constexpr std::size_t tail_room(std::size_t buffer_size)
{
    const std::size_t keep = buffer_size + 4 * shown_width;
    return keep + keep / 4 + buffer_size;
}

// Explains the expression that a source's bytes begin with, read once
// through buffer, as the program reads its file: the same value, from the
// same reading, keeping the last bytes in tail_room, of
// tail_room(buffer.size()) bytes. Where no memory is left for the words, the
// explanation holds the result alone, its texts empty.
explanation explain(byte_source& source, std::span<char> buffer, std::span<char> tail_room);

// Shows bytes as the examples in the manual write them: printable ASCII as
// it is, "\\" for a backslash, "\n", "\r", "\t" and "\xHH" for the rest.
std::string visible(std::string_view bytes);

}  // namespace evaluate::detail
