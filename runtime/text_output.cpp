// text_output.cpp -- the output file, written a whole line at a time.

#include "text_output.h"

namespace evaluate::detail
{

text_output::text_output(const char* path) : file(binary_file::create_for_writing(path)) {}

bool text_output::write_line(const std::string& text)
{
    const std::string line = text + std::string(line_end);
    return file.write(line.data(), line.size());
}

}  // namespace evaluate::detail
