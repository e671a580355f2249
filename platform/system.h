// system.h -- what the program needs of its operating system: binary files,
// a deep stack for the recursion, the memory left under a cap.

// Each system has one source behind this header, chosen in the build file.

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

    // Tests whether the last read failed, as reading a directory does, where
    // it returned 0: last_error_text() then tells why.
    bool read_failed() const { return failed; }

    // Writes all size bytes; returns false on an error, after which part may
    // be written.
    bool write(const char* from, std::size_t size);

    // Closes the file; returns false where the system reports an error, such
    // as a deferred write it could not make.
    bool close();

    // Goes back to the start of the file; returns false where it cannot, as
    // for a pipe.
    bool rewind();

    // Tests whether reading may give more than `bytes` bytes: true where the
    // file has no length to tell, as a pipe.
    bool may_hold_more_than(std::uint64_t bytes) const;

private:
    // Holds a descriptor or a handle; -1 is neither on either side.
    static constexpr std::intptr_t no_file = -1;

    explicit binary_file(std::intptr_t handle) : handle(handle) {}

    std::intptr_t handle;
    bool failed = false;
};

// Ends a line of a text file here: CR LF on Windows, LF elsewhere.
extern const std::string_view line_end;

// Returns the system's words for why the last call failed: "Permission denied".
std::string last_error_text();

// Opens each standard stream the program was started without on the null
// device, so that no file opened later takes its place and receives a
// message meant for the console.
void open_standard_streams();

// Tracks the stack a recursion runs on: how many bytes it may take and how
// many it has taken. Stacks grow down on every target system.
class stack_extent
{
public:
    // Returns the calling thread's stack, of which size bytes from the
    // caller's frame on may be taken.
    [[gnu::always_inline]] static stack_extent from_here(std::size_t size)
    {
        return stack_extent(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)), size);
    }

    std::size_t size() const { return bytes; }

    // Returns the bytes taken from the stack's start down to the caller's frame.
    [[gnu::always_inline]] std::size_t in_use() const
    {
        return top - reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }

private:
    stack_extent(std::uintptr_t top, std::size_t bytes) : top(top), bytes(bytes) {}

    std::uintptr_t top;
    std::size_t bytes;
};

// Calls function(stack, context) on a fresh stack of stack_bytes bytes, in
// the caller's floating-point mode, and returns its result: the evaluator's
// recursion takes stack for every open bracket, and a million of them need
// more than a thread's few megabytes. Only the part the function reaches
// costs memory. Where the address space has no room while other calls hold
// their stacks, waits until it has; only with no other call holding one does
// the function get fewer bytes, as many as the system grants. A function
// that calls it again may wait for its own stack.
double call_on_stack(std::size_t stack_bytes,
                     double (*function)(const stack_extent& stack, void* context),
                     void* context);

// Calls any callable taking the stack_extent the same way.
template <class Function>
double call_on_stack(std::size_t stack_bytes, Function& function)
{
    return call_on_stack(
        stack_bytes,
        [](const stack_extent& stack, void* context) {
            return (*static_cast<Function*>(context))(stack);
        },
        &function);
}

// Counts the calls of call_on_stack waiting for another's stack to be
// released, for tests that make a call wait.
std::size_t calls_waiting_for_a_stack();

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
