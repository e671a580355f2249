// text_input.cpp -- the text-mode input's refills and its CR and 0x1A.

#include "text_input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

namespace evaluate::detail
{

std::size_t memory_bytes::read(char* into, std::size_t size)
{
    const std::size_t taken = std::min(size, rest.size());
    rest.copy(into, taken);
    rest.remove_prefix(taken);
    return taken;
}

text_input::text_input(byte_source& source, std::span<char> buffer)
    : source(&source),
      buffer(buffer.data() + (-reinterpret_cast<std::uintptr_t>(buffer.data()) % copy_alignment)),
      buffer_end(buffer.data() + buffer.size() - lookahead),
      next(this->buffer),
      end(this->buffer),
      lookahead_shown_to(reinterpret_cast<std::uintptr_t>(this->buffer) - lookahead)
{
    assert(buffer.size() >= smallest_buffer);
}

// Reads a CR just taken as the first half of a CR LF if an LF follows, and
// takes that LF for both; ends the input at a 0x1A, whatever comes after it.
int text_input::text_mode(unsigned char c)
{
    if (c == ctrl_z) {
        stop();
        ended = true;
        ended_by_ctrl_z = true;
        return end_of_file;
    }
    if ((next < end || fill(1)) && *next == '\n') {
        ++next;
        return '\n';
    }
    return '\r';
}

namespace
{

// The bytes that a scanner may read past: a number's digits, points
// and spaces, the operators, and an opening bracket, which the operand after
// an operator may be. Every scanner stops at any other byte.
constexpr std::array<bool, 256> read_past = [] {
    std::array<bool, 256> past{};
    for (unsigned char c : std::string_view("0123456789. +-*/(")) past[c] = true;
    return past;
}();

// Tests whether a scanner that starts at from stops before to: a byte it
// cannot read past lies in between.
bool scanners_stop_within(const char* from, const char* to)
{
    return std::find_if(
               from, to, [](char c) { return !read_past[static_cast<unsigned char>(c)]; }) != to;
}

}  // namespace

// Moves what is left to the front of the buffer, with the character before
// it for a put-back, at the place in a copy_alignment line that its offset in
// the source gives it, and appends bytes until at least wanted are there, a
// byte that stops every scanner is, or the input ends. Returns false if none
// is left.
bool text_input::fill(std::size_t wanted)
{
    // Once the source has ended, the zeros are in place after the last byte.
    if (stop_reading)
        return next < end;
    char* keep = next > buffer ? next - 1 : next;
    const std::uint64_t kept_offset = bytes_before_buffer + (keep - buffer);
    char* const front = buffer + kept_offset % copy_alignment;
    bytes_before_buffer = kept_offset - (front - buffer);
    std::memmove(front, keep, end - keep);
    next = front + (next - keep);
    end = front + (end - keep);
    while (static_cast<std::size_t>(end - next) < wanted && !stop_reading) {
        // Reads only while the bytes not yet taken hold no 0x1A: nothing
        // after it counts, and a source that waits for more, as a pipe does,
        // must not be asked for it.
        if (std::memchr(next, ctrl_z, end - next)) {
            stop_reading = true;
            break;
        }
        // Reads no more where a scanner stops within the bytes there: what
        // comes after them is the rules' to ask for, one character at a time,
        // and a pipe that has sent a line end may send nothing more for long.
        if (scanners_stop_within(next, end))
            break;
        // Treats a read error as the end of the input.
        const std::size_t got = source->read(end, buffer_end - end);
        if (got == 0)
            stop_reading = true;
        end += got;
    }
    zero_lookahead();
    lookahead_shown_to =
        stop_reading ? everywhere : reinterpret_cast<std::uintptr_t>(end) - lookahead;
    return next < end;
}

}  // namespace evaluate::detail
