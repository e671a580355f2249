// plugin.cpp -- a plug-in, a shared object that carries the library's
// archive inside it and exports one C call of its own: what a module for
// another language or program is.

#include <evaluate.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Writes the line for the `size` bytes at `input` into `line`, which holds
// at least 24 bytes, as a string.
extern "C" __attribute__((visibility("default"))) void plugin_line(const char* input,
                                                                  std::size_t size,
                                                                  char* line)
{
    const std::string text = evaluate::line(std::string_view(input, size));
    std::memcpy(line, text.c_str(), text.size() + 1);
}
