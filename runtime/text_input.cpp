#include "text_input.h"

#include <algorithm>
#include <cstring>

namespace evaluate::detail
{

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

std::size_t memory_bytes::read(char* into, std::size_t size)
{
    const std::size_t taken = std::min(size, rest.size());
    rest.copy(into, taken);
    rest.remove_prefix(taken);
    return taken;
}

text_input::text_input(byte_source& source, std::span<char> buffer)
    : source(source),
      buffer(buffer.data()),
      buffer_end(buffer.data() + buffer.size() - lookahead),
      next(buffer.data()),
      end(buffer.data())
{
}

// Moves what is left to the front of the buffer, with the character before
// it for a put-back, and appends translated bytes until at least wanted
// characters are there or the input ends. False if none is left.
bool text_input::fill(std::size_t wanted)
{
    char* keep = next > buffer ? next - 1 : next;
    std::memmove(buffer, keep, end - keep);
    next = buffer + (next - keep);
    end = buffer + (end - keep);
    while (static_cast<std::size_t>(end - next) < wanted && !stop_reading) {
        char* raw = end;
        if (held_cr) {
            *raw++ = '\r';
            held_cr = false;
        }
        // A read error counts as the end of the input.
        std::size_t got = source.read(raw, buffer_end - raw);
        char* filled = raw + got;
        if (got == 0)
            stop_reading = true;
        if (char* z = static_cast<char*>(std::memchr(raw, ctrl_z, got))) {
            filled = z;
            stop_reading = true;
        }
        // A CR that ends this read may be the first half of a CR LF.
        if (!stop_reading && filled[-1] == '\r') {
            held_cr = true;
            --filled;
        }
        end = join_crlf(end, filled);
    }
    std::memset(end, 0, lookahead);
    return next < end;
}

}  // namespace evaluate::detail
