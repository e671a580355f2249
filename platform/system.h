// system.h -- what the program needs of its operating system: binary files,
// the system's words for an error, the memory left under a cap.

// Each part has a source for each system behind this header, named
// part-system.cpp and chosen in the build file: files-posix.cpp (POSIX and
// WebAssembly, whose C library serves the same calls) or files-win32.cpp;
// memory_cap-posix.cpp, memory_cap-wasm.cpp or memory_cap-win32.cpp.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace evaluate::detail
{

// Reads or writes a file byte for byte through the system's own calls; the
// runtime does the 32-bit Windows text-mode translation, the same everywhere.
class binary_file
{
public:
    // Opens an existing file for reading.
    static binary_file open_for_reading(const char* path);
    // Creates a file, or empties it if it exists, for writing.
    static binary_file create_for_writing(const char* path);

    ~binary_file() { close(); }
    binary_file(const binary_file&) = delete;
    binary_file& operator=(const binary_file&) = delete;

    // Returns false where the file could not be opened or created.
    bool is_open() const { return handle != no_file; }

    // Reads up to size bytes; returns 0 at the end of the file, on an error,
    // or where the file is not open.
    std::size_t read(char* into, std::size_t size);

    // Returns the system's code for why the file could not be opened, or why
    // a read failed, as reading a directory does; 0 where neither did.
    // error_text() tells it in words.
    int error() const { return error_code; }

    // Writes all size bytes; returns false on an error, after which part may
    // be written.
    bool write(const char* from, std::size_t size);

    // Closes the file; returns false where the system reports an error, such
    // as a deferred write it could not make.
    bool close();

private:
    // The handle of no file: -1 is neither a descriptor nor a handle.
    static constexpr std::intptr_t no_file = -1;

    binary_file(std::intptr_t handle, int error_code) : handle(handle), error_code(error_code) {}

    std::intptr_t handle;
    int error_code;
};

// The end of a line of a text file here: CR LF on Windows, LF elsewhere.
extern const std::string_view line_end;

// Returns the system's words for why the last call failed: "Permission denied".
std::string last_error_text();

// Returns the system's words for one of its error codes, as binary_file::error() gives.
std::string error_text(int code);

// Opens each standard stream the program was started without on the null
// device, so that no file opened later takes its place and receives a
// message meant for the console. Returns whether standard output was open.
bool open_standard_streams();

// Returns what is left under limit once used is taken, 0 where used reaches it.
inline std::uint64_t left_under(std::uint64_t limit, std::uint64_t used)
{
    return limit > used ? limit - used : 0;
}

// Returns the bytes this process may still take before it reaches a memory
// cap set from outside, such as a control group's limit; the largest value
// where no cap applies or none can be read. Costs some file reads, so it is
// called only when it matters.
std::uint64_t memory_left_under_cap();

}  // namespace evaluate::detail
