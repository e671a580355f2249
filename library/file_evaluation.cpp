// file_evaluation.cpp -- a file evaluated as the program reads its input
// file, and why it could not be read.

#include "library/file_evaluation.h"

#include <string>

#include "library/evaluation.h"
#include "platform/system.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

file_evaluation evaluation_of_file(const char* path)
{
    file_bytes file(path);
    const expression_end end = read_to_end(file);
    const int error = file.failure().error;
    return {public_evaluation(end), error ? error_text(error) : std::string()};
}

}  // namespace evaluate::detail
