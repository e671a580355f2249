// text_output.cpp -- the output file, written a whole line at a time.

#include "text_output.h"

#include <array>
#include <cassert>

#include "scientific.h"

namespace evaluate::detail
{

text_output::text_output(const char* path) : file(binary_file::create_for_writing(path)) {}

bool text_output::write_line(std::string_view text)
{
    std::array<char, longest_line + 2> line;
    assert(text.size() + line_end.size() <= line.size());
    text.copy(line.data(), text.size());
    line_end.copy(line.data() + text.size(), line_end.size());
    return file.write(line.data(), text.size() + line_end.size());
}

}  // namespace evaluate::detail
