// file_evaluation.h -- a file evaluated as the program reads its input file,
// with where the expression ended and why the file could not be read: for
// tools that evaluate many files, as the Python package's command does.

#pragma once

#include <string>

#include "evaluate.h"

namespace evaluate::detail
{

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

}  // namespace evaluate::detail
