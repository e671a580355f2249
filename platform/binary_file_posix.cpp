/*
 * Passes opens, reads and writes straight to the POSIX calls, keeping the descriptor in the handle
 * and retrying a read or write that a signal interrupts.
 */
#include "binary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

const std::string_view line_end = "\n";

binary_file binary_file::open_for_reading(const char* path)
{
    return binary_file(open(path, O_RDONLY | O_CLOEXEC));
}

binary_file binary_file::create_for_writing(const char* path)
{
    return binary_file(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

binary_file::~binary_file()
{
    if (is_open())
        close(static_cast<int>(handle));
}

std::size_t binary_file::read(char* into, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(static_cast<int>(handle), into, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // A signal that arrives before any byte gives EINTR, which must not look like the end of
        // the file.
        if (errno != EINTR)
            return 0;
    }
}

bool binary_file::write(const char* from, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(static_cast<int>(handle), from, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A short write, say 3 of 10 bytes, leaves 7 for the next turn.
        from += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
