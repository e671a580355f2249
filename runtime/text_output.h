#pragma once

#include <string>

#include "platform/system.h"

namespace evaluate::detail
{

// A file created or emptied on construction, as a C runtime's output stream
// is, so it is empty even if nothing is ever written to it. Each call that
// fails says so, and last_error_text() then tells why.
class text_output
{
public:
    explicit text_output(const char* path);
    text_output(const text_output&) = delete;
    text_output& operator=(const text_output&) = delete;

    // False where the file could not be created or emptied.
    bool is_open() const { return file.is_open(); }

    // Writes text and the system's line end in one write, so the file never
    // holds part of a line; false where that fails.
    bool write_line(const std::string& text);

    // Closes the file; false where that fails.
    bool close() { return file.close(); }

private:
    binary_file file;
};

}  // namespace evaluate::detail
