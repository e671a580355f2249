#include "text_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{

constexpr char ctrl_z = 0x1A;

// Turns every CR LF in [begin, end) into LF and returns the new end.
char* join_crlf(char* begin, char* end)
{
    char* cr = static_cast<char*>(std::memchr(begin, '\r', end - begin));
    if (!cr)
        return end;
    char* out = cr;
    for (char* in = cr; in < end; ++in)
        if (!(*in == '\r' && in + 1 < end && in[1] == '\n'))
            *out++ = *in;
    return out;
}

}  // namespace

text_input::text_input(const char* path) : fd(open(path, O_RDONLY | O_CLOEXEC))
{
    stop_reading = ended = fd < 0;
}

text_input::~text_input()
{
    if (fd >= 0)
        close(fd);
}

// Reads up to size bytes; a read error counts as the end of the file.
std::size_t text_input::read_some(char* into, std::size_t size)
{
    for (;;) {
        ssize_t n = read(fd, into, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            return 0;
    }
}

// Refills the buffer with the next translated bytes; false once the file has ended.
bool text_input::fill()
{
    while (!ended) {
        std::size_t kept = 0;
        if (held_cr) {
            buffer[kept++] = '\r';
            held_cr = false;
        }
        std::size_t got = stop_reading ? 0 : read_some(buffer + kept, buffer_size - kept);
        if (got == 0)
            stop_reading = true;
        char* filled = buffer + kept + got;
        if (char* z = static_cast<char*>(std::memchr(buffer + kept, ctrl_z, got))) {
            filled = z;
            stop_reading = true;
        }
        // A CR that ends this read may be the first half of a CR LF.
        if (!stop_reading && filled[-1] == '\r') {
            held_cr = true;
            --filled;
        }
        next = buffer;
        end = join_crlf(buffer, filled);
        if (next < end)
            return true;
        ended = stop_reading && !held_cr;
    }
    return false;
}
