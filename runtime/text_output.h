// text_output.h -- the output file, written a whole line at a time.

#pragma once

#include <string_view>

#include "platform/system.h"

namespace evaluate::detail
{

// Creates or empties the file on construction, as a C runtime's output
// stream does, so it is empty even if nothing is written to it. Each call
// reports failure, and last_error_text() then tells why.
class text_output
{
public:
    explicit text_output(const char* path);
    text_output(const text_output&) = delete;
    text_output& operator=(const text_output&) = delete;

    // Returns false where the file could not be created or emptied.
    bool is_open() const { return file.is_open(); }

    // Writes a result line (scientific.h's longest_line at most) and the
    // system's line end in one write, so the file never holds part of a
    // line; takes no memory, so that it writes where the heap has none left.
    // Returns false where that fails.
    bool write_line(std::string_view text);

    // Closes the file; returns false where that fails.
    bool close() { return file.close(); }

private:
    binary_file file;
};

}  // namespace evaluate::detail
