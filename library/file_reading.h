// file_reading.h -- input read as the program reads its input file: through
// the one buffer it is read through, so that the program, its --explain, the
// batch tool and the page read the same bytes alike and give the same value.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "library/explanation.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// The program's input file: opened at once, before the program creates its
// output file, and evaluated once, when asked. A file that cannot be opened
// or read reads as empty.
class input_file
{
public:
    explicit input_file(const char* path) : bytes(path) {}

    // The value of the expression the file begins with.
    double value();
    // The explanation of the expression the file begins with, from one reading.
    explanation explained();

private:
    file_bytes bytes;
};

// A file evaluated as the program evaluates its input file, with why it
// could not be read: for tools that evaluate many files, as the Python
// package's command does.
struct file_evaluation {
    evaluation result;
    // The system's words for why the file could not be opened or read, as
    // "No such file or directory"; empty where it could. The program reads
    // such a file as empty from where it failed, and so does result.
    std::string error;
};

// Evaluates the file at path as the program evaluates its input file: opened
// once, read in text mode through the program's buffer, no further than the
// expression goes, so that a pipe or a device that never ends is read only
// until the expression does.
file_evaluation evaluation_of_file(const char* path);

// Explains the expression that bytes in memory begin with as the program
// explains a file holding them: through the same buffer, so with the same
// refills.
explanation explained_as_file(std::string_view bytes);

// The value of the expression in a file holding these bytes, streamed
// through a buffer of buffer_size bytes, at least text_input::smallest_buffer:
// the smaller the buffer, the more places its refills fall in.
double streamed_value(std::string_view bytes, std::size_t buffer_size);

}  // namespace evaluate::detail
