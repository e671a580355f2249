// system.h -- what the program needs of its operating system, the same on
// every one: files read and written byte for byte, a stack deep enough for
// the recursion, and the memory the process may still take. Each system has
// one source behind this header, chosen in the build file.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace evaluate::detail
{

// A file read or written byte for byte through the system's own calls. The
// text-mode translation of the 32-bit Windows C runtime is the runtime's, the
// same on every system, so nothing here translates.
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

    // False where the file could not be opened or created.
    bool is_open() const { return handle != no_file; }

    // Reads up to size bytes; 0 at the end of the file, on an error, or where
    // the file is not open.
    std::size_t read(char* into, std::size_t size);

    // Writes all size bytes; false on an error, after which part may be written.
    bool write(const char* from, std::size_t size);

    // Closes the file; false where the system reports an error, such as a
    // write it had deferred and could not make.
    bool close();

    // Goes back to the start of the file; false where it has none to go
    // back to, as a pipe has not.
    bool rewind();

    // Whether reading may give more than `bytes` bytes: true where the file
    // has no length to tell, as a pipe has none.
    bool may_hold_more_than(std::uint64_t bytes) const;

private:
    // A descriptor or a handle: -1 is neither on either side.
    static constexpr std::intptr_t no_file = -1;

    explicit binary_file(std::intptr_t handle) : handle(handle) {}

    std::intptr_t handle;
};

// What ends a line of a text file here: CR LF on Windows, LF elsewhere.
extern const std::string_view line_end;

// The system's words for why the call just made failed: "Permission denied".
std::string last_error_text();

// Opens each of the three standard streams that the program was started
// without on the null device, so that no file it opens later takes a
// standard stream's place and a message meant for the console lands in it.
void open_standard_streams();

// A stack that a recursion runs on: how many bytes it may take, and how many
// it has taken so far. Stacks grow down on every system built for.
class stack_extent
{
public:
    // The calling thread's stack, of which size bytes from the caller's frame
    // on may be taken.
    [[gnu::always_inline]] static stack_extent from_here(std::size_t size)
    {
        return stack_extent(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)), size);
    }

    std::size_t size() const { return bytes; }

    // Bytes taken from the start of the stack down to the caller's frame.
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
// the caller's floating-point mode, and returns its result. It is there for
// the evaluator's recursion, which takes stack for every open bracket: a
// million of them need more than the few megabytes of a thread's own stack.
// Only the part of the stack that the function reaches costs memory. Where
// the address space has no room for the stack while other calls hold theirs,
// it waits until it has; only where it has none with no other call holding
// one does the function get fewer bytes, as many as the system grants. A
// function that calls it again may wait for its own stack.
double call_on_stack(std::size_t stack_bytes,
                     double (*function)(const stack_extent& stack, void* context),
                     void* context);

// The same for any callable taking the stack_extent.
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

// Calls of call_on_stack waiting for another's stack to be released, for
// tests that make a call wait.
std::size_t calls_waiting_for_a_stack();

// What is left under a limit once used is taken: none where used reaches it.
inline std::uint64_t left_under(std::uint64_t limit, std::uint64_t used)
{
    return limit > used ? limit - used : 0;
}

// Bytes this process may still take before it reaches a memory cap set on it
// from outside, such as a control group's limit; the largest value where no
// cap applies or none can be read. Looking costs some reads of files, so it
// is done only when it matters.
std::uint64_t memory_left_under_cap();

}  // namespace evaluate::detail
