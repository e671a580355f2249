#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A file read or written byte for byte through the system's own calls. The
// text-mode translation the original's C library did is text_input's and
// text_output's, the same on every system, so nothing here translates.
class binary_file
{
public:
    // An existing file, for reading.
    static binary_file open_for_reading(const char* path);
    // A file created, or emptied if it exists, for writing.
    static binary_file create_for_writing(const char* path);

    ~binary_file();
    binary_file(const binary_file&) = delete;
    binary_file& operator=(const binary_file&) = delete;

    // False where the file could not be opened or created.
    bool is_open() const { return handle != no_file; }

    // Reads up to size bytes; 0 at the end of the file or on an error.
    std::size_t read(char* into, std::size_t size);

    // Writes all size bytes; false on an error, after which part may be written.
    bool write(const char* from, std::size_t size);

private:
    // A descriptor or a handle: -1 is neither on either side.
    static constexpr std::intptr_t no_file = -1;

    explicit binary_file(std::intptr_t handle) : handle(handle) {}

    std::intptr_t handle;
};

// What ends a line of a text file here: CR LF on Windows, LF elsewhere.
extern const std::string_view line_end;
