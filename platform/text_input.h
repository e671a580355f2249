#pragma once

#include <cstddef>

#include "binary_file.h"

// A file read the way the original's text-mode stream read it: CR LF comes in
// as LF (a lone CR stays), and the byte 0x1A ends the file. The file is streamed
// through a fixed buffer, so memory does not grow with its length.
class text_input
{
public:
    static constexpr int end_of_file = -1;
    static constexpr std::size_t buffer_size = 64 * 1024;
    static constexpr std::size_t lookahead = 64;

    // A file that cannot be opened or read reads as an empty one.
    explicit text_input(const char* path);
    text_input(const text_input&) = delete;
    text_input& operator=(const text_input&) = delete;

    // The next character as 0..255, or end_of_file; once the file has ended,
    // every further call gives end_of_file again.
    int get()
    {
        if (next == end && !fill(1)) {
            ended = true;
            return end_of_file;
        }
        return static_cast<unsigned char>(*next++);
    }

    // Puts back the character just taken; has no effect once the file has ended.
    void unget()
    {
        if (!ended)
            --next;
    }

    // Takes characters, narrowed to signed char, for as long as keep(c) is
    // true, exactly as repeated get() would; the first character it is false
    // for stays untaken. Scanners use it to run over the buffer at full speed.
    template <class Predicate>
    void take_while(Predicate keep)
    {
        do {
            char* taken = next;
            while (taken < end && keep(static_cast<signed char>(*taken))) ++taken;
            next = taken;
        } while (next == end && fill(1));
    }

    // The next lookahead characters, without taking them; past the end of
    // the file they read as '\0'. Scanners use it to look at many at once.
    const char* peek()
    {
        if (static_cast<std::size_t>(end - next) < lookahead)
            fill(lookahead);
        return next;
    }

    // Takes n characters that peek() has shown.
    void skip(std::size_t n) { next += n; }

private:
    bool fill(std::size_t wanted);

    binary_file file;
    bool ended = false;
    bool stop_reading = false;  // a 0x1A has been read: nothing after it counts
    bool held_cr = false;       // a CR at the end of a read waits for the next byte
    char* next = buffer;
    char* end = buffer;
    char buffer[buffer_size + lookahead];
};
