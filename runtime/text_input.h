// text_input.h -- the input as a 32-bit Windows text-mode stream reads it,
// and the sources its bytes come from.

#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/system.h"

namespace evaluate::detail
{

// Why a source gave no more bytes before its end: the file it reads, the
// system's code for what failed, whether opening it did, and the bytes it
// gave first. error is 0 where the bytes just ran out.
struct read_failure {
    const char* name = nullptr;
    int error = 0;
    bool at_opening = false;
    std::uint64_t after = 0;
};

// Supplies a text_input's bytes: a file, or bytes in memory, so that the
// program's input and the library's go through the same evaluator, buffer
// and refills, and give the same value.
class byte_source
{
public:
    // Reads up to size bytes; returns 0 at the end or on an error.
    virtual std::size_t read(char* into, std::size_t size) = 0;

    // Tells why the source stopped giving bytes, where it failed.
    virtual read_failure failure() const { return {}; }

protected:
    ~byte_source() = default;
};

// Reads a file's bytes; one that cannot be opened or read has none from
// there on, and tells why.
class file_bytes final : public byte_source
{
public:
    explicit file_bytes(const char* path) : path(path), file(binary_file::open_for_reading(path))
    {
    }
    std::size_t read(char* into, std::size_t size) override
    {
        const std::size_t got = file.read(into, size);
        given += got;
        return got;
    }
    read_failure failure() const override
    {
        return {path, file.error(), !file.is_open(), given};
    }

private:
    const char* path;
    binary_file file;
    std::uint64_t given = 0;
};

// Reads bytes in memory as a file holding them would give them.
class memory_bytes final : public byte_source
{
public:
    explicit memory_bytes(std::string_view bytes) : rest(bytes) {}
    std::size_t read(char* into, std::size_t size) override;

private:
    std::string_view rest;
};

// Reads bytes as a 32-bit Windows text-mode stream does: CR LF comes in as LF
// (a lone CR stays), and 0x1A ends the file. Streams them through a buffer of
// fixed size, so memory does not grow with the input. The buffer keeps the
// bytes as read: get() deals with CR and 0x1A where it meets them, so no pass
// over the buffer looks for them, and scanners stop at them as at any
// character they do not take.
class text_input
{
public:
    // What get() gives once the input has ended: no byte, 0..255, is -1.
    static constexpr int end_of_file = -1;
    // The bytes peek() shows at once, and the zeros written after the last
    // byte buffered, which stop every scanner there.
    static constexpr std::size_t lookahead = 128;
    // A file's buffer, sized for large reads and few calls: of 64, 128, 256
    // and 512 KiB, 256 read long inputs fastest, measured side by side.
    static constexpr std::size_t file_buffer_size = 256 * 1024 + lookahead;
    // The multiple each read's bytes are lined up to in memory, as they lie
    // in the source: the system's copy from a file to an address that
    // differs from the file's offset in its low five bits ran four to five
    // times slower, measured on x86-64, and a long file's read is most of the
    // time its evaluation takes.
    static constexpr std::size_t copy_alignment = 64;
    // The least room a buffer needs: what peek() shows, the character before
    // it for a put-back, the zeros after the end, and the shifts that line
    // up the buffer's start and each read.
    static constexpr std::size_t smallest_buffer = 2 * lookahead + 1 + 2 * (copy_alignment - 1);

    // Reads source through buffer, of at least smallest_buffer bytes.
    text_input(byte_source& source, std::span<char> buffer);
    // Reads bytes, the whole input, from a copy in buffer, which has room for
    // them and a lookahead more: a short input needs no source and no refill.
    text_input(std::string_view bytes, std::span<char> buffer)
        : source(nullptr),
          buffer(buffer.data()),
          buffer_end(buffer.data() + buffer.size() - lookahead),
          stop_reading(true),
          next(buffer.data()),
          end(buffer.data() + bytes.size())
    {
        assert(bytes.size() <= buffer.size() - lookahead);
        bytes.copy(buffer.data(), bytes.size());
        zero_lookahead();
    }
    text_input(const text_input&) = delete;
    text_input& operator=(const text_input&) = delete;

    // Takes the next character, as 0..255, or end_of_file; once the input
    // has ended, every further call gives end_of_file again.
    int get()
    {
        if (next == end && (stop_reading || !fill(1))) {
            ended = true;
            return end_of_file;
        }
        const unsigned char c = *next++;
        return c == '\r' || c == ctrl_z ? text_mode(c) : c;
    }

    // Puts back the character just taken; has no effect once the input has ended.
    void unget()
    {
        if (!ended)
            --next;
    }

    // Takes characters, narrowed to signed char, for as long as keep(c) is
    // true, exactly as repeated get() would; the first character it is false
    // for stays untaken. Scanners use it to run over the buffer at full speed.
    // keep must be false for '\r' and 0x1A, which only get() reads.
    template <class Predicate>
    void take_while(Predicate keep)
    {
        do {
            char* taken = next;
            while (taken < end && keep(static_cast<signed char>(*taken))) ++taken;
            next = taken;
        } while (next == end && fill(1));
    }

    // Takes characters a block at a time, for long runs, with the position
    // in a register: leading(p) says how many from p to take, and blocks go
    // on while it takes at least `block`. leading reads less than a lookahead
    // from p or any character it takes, and never takes a '\0' (so the zeros
    // after the buffered characters stop it), '\r' or 0x1A.
    template <class Leading>
    void take_blocks(std::size_t block, Leading leading)
    {
        do {
            char* at = next;
            std::size_t taken;
            do {
                taken = leading(at);
                at += taken;
            } while (taken >= block);
            assert(at <= end);
            next = at;
        } while (next == end && fill(1));
    }

    // Shows the next lookahead bytes as read, without taking them; past the end
    // of the input they read as '\0'. Scanners use it to look at many at once,
    // and take with skip() only characters other than '\r' and 0x1A. Reads
    // no more than the scanners can use: where a byte that no scanner reads
    // past (one but a digit, a point, a space, an operator and "(") is
    // there, the bytes from the next to it are shown, and those after it
    // may read as '\0', so that a pipe that has sent a line end and waits
    // is not waited for.
    const char* peek()
    {
        if (!shows_lookahead_at(next))
            fill(lookahead);
        return next;
    }

    // Takes n characters that peek() has shown.
    void skip(std::size_t n)
    {
        assert(n <= static_cast<std::size_t>(end - next));
        next += n;
    }

    // Takes the characters that peek() has shown, up to `to`: the sum folds
    // to one store of `to`, which waits for no earlier position.
    void take_to(const char* to)
    {
        assert(to >= next && to <= end);
        next += to - next;
    }

    // Returns where the next character lies in the buffer, as peek() or
    // get() left it.
    const char* next_character() const { return next; }

    // Tells whether a 0x1A ended the input, rather than the end of its bytes.
    bool ended_by_end_of_file_byte() const { return ended_by_ctrl_z; }

    // Returns how many bytes of the source come before the next character.
    std::uint64_t position() const { return position_at(next); }
    // Returns how many bytes of the source come before `at`, a character
    // that peek() has shown, taken or not.
    std::uint64_t position_at(const char* at) const { return bytes_before_buffer + (at - buffer); }

    // Tells whether a lookahead from `at`, a character peek() has shown and
    // no refill has moved since, is shown too, as peek() from there would
    // show it without reading: a scanner that keeps its place in a register
    // asks this instead of taking what it read and peeking again.
    bool shows_lookahead_at(const char* at) const
    {
        return reinterpret_cast<std::uintptr_t>(at) <= lookahead_shown_to;
    }

private:
    static constexpr char ctrl_z = 0x1A;

    // Ends the input here: from now on it reads as at its end, and peek()
    // shows zeros.
    void stop()
    {
        end = next;
        stop_reading = true;
        lookahead_shown_to = everywhere;
        zero_lookahead();
    }

    int text_mode(unsigned char c);

    // Writes the zeros after the end, sixteen bytes a store: cheaper for a
    // short call than a string instruction's start-up.
    void zero_lookahead()
    {
        static_assert(lookahead % 16 == 0);
        char* const zeros = end;
#pragma GCC unroll 8
        for (std::size_t i = 0; i < lookahead; i += 16) std::memset(zeros + i, 0, 16);
    }
    bool fill(std::size_t wanted);

    byte_source* source;  // none where the buffer holds the whole input
    char* const buffer;
    char* const buffer_end;  // where read bytes stop and the lookahead's zeros start
    bool ended = false;
    bool ended_by_ctrl_z = false;
    bool stop_reading = false;  // the source has ended, or nothing after this counts
    char* next;
    char* end;
    // The last place from which a lookahead is shown without a refill:
    // a lookahead before the end, or anywhere once the source has ended,
    // whose zeros are then in place; an address, which may lie before the
    // buffer's start.
    static constexpr std::uintptr_t everywhere = ~std::uintptr_t{0};
    std::uintptr_t lookahead_shown_to = everywhere;
    std::uint64_t bytes_before_buffer = 0;
};

}  // namespace evaluate::detail
