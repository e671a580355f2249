/*
 * Creates or empties a file and writes lines straight to its descriptor; after a failed open,
 * every write does nothing.
 */
#include "text_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

text_output::text_output(const char* path)
    : fd(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
}

text_output::~text_output()
{
    if (fd >= 0)
        close(fd);
}

void text_output::write_line(const std::string& text)
{
    if (fd < 0)
        return;
    const std::string line = text + '\n';
    const char* from = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(fd, from, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // After a short write, say 3 of 10 bytes, the next pass sends the remaining 7.
        from += n;
        left -= static_cast<std::size_t>(n);
    }
}
