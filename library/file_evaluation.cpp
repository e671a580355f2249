// file_evaluation.cpp -- a file evaluated as the program reads its input
// file, and the bytes kept to tell what ended its expression.

#include "library/file_evaluation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "library/evaluation.h"
#include "platform/system.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

namespace
{

// Reads a file and keeps the last bytes it gave, in a ring: reading stops at
// most a buffer beyond where the expression ended, so they hold the bytes
// just before and at the end. Keeps the system's words for an open or a read
// that failed.
class kept_file final : public byte_source
{
public:
    explicit kept_file(const char* path)
        : file(binary_file::open_for_reading(path)), kept(new char[keep])
    {
        if (!file.is_open())
            failure = last_error_text();
    }

    std::size_t read(char* into, std::size_t size) override
    {
        if (!file.is_open())
            return 0;
        const std::size_t got = file.read(into, size);
        if (got == 0 && file.read_failed())
            failure = last_error_text();
        for (std::size_t from = got - std::min(got, keep); from < got;) {
            const std::size_t at = (total + from) % keep;
            const std::size_t run = std::min(got - from, keep - at);
            std::memcpy(kept.get() + at, into + from, run);
            from += run;
        }
        total += got;
        return got;
    }

    // Succeeds for a file that could not be opened: it reads as empty every time.
    bool rewind() override
    {
        if (!file.is_open())
            return true;
        total = 0;
        failure.clear();
        return file.rewind();
    }

    bool may_hold_more_than(std::uint64_t bytes) override { return file.may_hold_more_than(bytes); }

    // Returns the bytes from offset `first` to `last`, or to the last read,
    // of those kept.
    std::string bytes(std::uint64_t first, std::uint64_t last) const
    {
        std::string bytes;
        for (std::uint64_t offset = first; offset <= last && offset < total; ++offset)
            bytes += kept[offset % keep];
        return bytes;
    }

    const std::string& error() const { return failure; }

private:
    // Holds a buffer's worth and the bytes on either side of it.
    static constexpr std::size_t keep = text_input::file_buffer_size + 2;

    binary_file file;
    std::unique_ptr<char[]> kept;
    std::uint64_t total = 0;
    std::string failure;
};

}  // namespace

file_evaluation evaluation_of_file(const char* path)
{
    kept_file file(path);
    const expression_end end = read_to_end(file);
    // What ended it lies in the byte at the end and the one before it.
    const std::uint64_t first = end.taken > 0 ? end.taken - 1 : 0;
    return {with_ending(file.bytes(first, end.taken), first, end), file.error()};
}

}  // namespace evaluate::detail
