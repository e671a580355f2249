#pragma once

#include <string>

#include "platform/system.h"

// A file created or emptied on construction, as the original's output stream
// did, so it is empty even if nothing is ever written to it.
class text_output
{
public:
    // A file that cannot be created swallows every write.
    explicit text_output(const char* path);
    text_output(const text_output&) = delete;
    text_output& operator=(const text_output&) = delete;

    // Writes text and the system's line end in one write, so the file never
    // holds part of a line.
    void write_line(const std::string& text);

private:
    binary_file file;
};
