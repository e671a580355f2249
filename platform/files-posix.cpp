// files-posix.cpp -- the files, line end, error text and standard streams
// of system.h through POSIX calls: for POSIX systems and for WebAssembly,
// whose C library serves the same calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system.h"

namespace evaluate::detail
{

const std::string_view line_end = "\n";

binary_file binary_file::open_for_reading(const char* path)
{
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    return binary_file(descriptor, descriptor < 0 ? errno : 0);
}

binary_file binary_file::create_for_writing(const char* path)
{
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return binary_file(descriptor, descriptor < 0 ? errno : 0);
}

bool binary_file::close()
{
    if (!is_open())
        return true;
    // Forgets the descriptor first: it is gone even where close reports an
    // error, so it is never closed twice.
    const int descriptor = static_cast<int>(handle);
    handle = no_file;
    return ::close(descriptor) == 0;
}

std::size_t binary_file::read(char* into, std::size_t size)
{
    if (!is_open())
        return 0;
    for (;;) {
        ssize_t n = ::read(static_cast<int>(handle), into, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error_code = errno;
            return 0;
        }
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
        from += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string last_error_text()
{
    return error_text(errno);
}

std::string error_text(int code)
{
    return std::strerror(code);
}

bool open_standard_streams()
{
    bool output_open = true;
    for (int stream = 0; stream <= 2; ++stream)
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            output_open = output_open && stream != STDOUT_FILENO;
            if (open("/dev/null", O_RDWR) != stream)
                break;
        }
    return output_open;
}

}  // namespace evaluate::detail
