// file_evaluation.cpp -- a file evaluated as the program reads its input
// file, and why it could not be read.

#include "library/file_evaluation.h"

#include <string>

#include "library/evaluation.h"
#include "platform/system.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

namespace
{

// Reads a file, keeping the system's words for an open or a read that failed.
class failing_file final : public byte_source
{
public:
    explicit failing_file(const char* path) : file(binary_file::open_for_reading(path))
    {
        if (!file.is_open())
            failure = last_error_text();
    }

    std::size_t read(char* into, std::size_t size) override
    {
        if (!file.is_open())
            return 0;
        const std::size_t got = file.read(into, size);
        if (got == 0 && file.read_failed())
            failure = last_error_text();
        return got;
    }

    const std::string& error() const { return failure; }

private:
    binary_file file;
    std::string failure;
};

}  // namespace

file_evaluation evaluation_of_file(const char* path)
{
    failing_file file(path);
    const expression_end end = read_to_end(file);
    return {public_evaluation(end), file.error()};
}

}  // namespace evaluate::detail
