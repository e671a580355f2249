#include "text_output.h"

text_output::text_output(const char* path) : file(binary_file::create_for_writing(path)) {}

void text_output::write_line(const std::string& text)
{
    if (!file.is_open())
        return;
    std::string line = text;
    line += line_end;
    file.write(line.data(), line.size());
}
