#include "read_ahead.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "arithmetic/extended.h"
#include "character_blocks.h"

namespace evaluate::detail
{

namespace
{

// Chunks in turn: the two the evaluation may still read numbers in, and
// room for the thread to read and search ahead of it.
constexpr std::size_t slot_count = 6;

constexpr std::uint32_t past_every_offset = std::numeric_limits<std::uint32_t>::max();

// The characters a number may follow.
block_mask operators(const char* block)
{
    return any_of<'+', '-', '*', '/', '('>(block);
}

// Whether bytes hold numbers enough for a search to pay: an operator in 64
// bytes at least, as where numbers are plain ones. A run of digits or
// spaces is read faster than a second thread could share it.
bool numbers_likely(const char* bytes, std::size_t size)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at + block_size <= size; at += block_size)
        count += std::popcount(operators(bytes + at));
    return count >= size / 64;
}

}  // namespace

const read_ahead::found_number read_ahead::none_found{past_every_offset, 0, 0};

read_ahead::read_ahead(byte_source& file, std::size_t chunk) : file(file), chunk(chunk) {}

read_ahead::~read_ahead()
{
    stop();
}

bool read_ahead::rewind()
{
    stop();
    const bool again = file.rewind();
    reading = again ? mode::first_read : mode::direct;
    known_from = 0;
    known_bytes = 0;
    next_found = &none_found;
    copying = 0;
    copied = 0;
    return again;
}

std::size_t read_ahead::read(char* into, std::size_t size)
{
    switch (reading) {
    case mode::direct:
        return file.read(into, size);
    case mode::first_read: {
        // A first chunk read in full tells of a long input, and its
        // operators of how many numbers it holds.
        const std::size_t wanted = std::min(size, chunk);
        const std::size_t got = file.read(into, wanted);
        const bool long_with_numbers = got == wanted && got > 0 && numbers_likely(into, got);
        reading = long_with_numbers ? mode::after_first_read : mode::direct;
        if (reading == mode::after_first_read) {
            first_chunk_at = got;
            byte_before = into[got - 1];
        }
        return got;
    }
    case mode::after_first_read:
        start();
        if (reading != mode::ahead)
            return file.read(into, size);
        break;
    case mode::ahead:
        break;
    }

    std::unique_lock<std::mutex> hold(lock);
    if (copied == 0) {
        // The evaluation has passed every chunk before the one it had copied.
        chunks_free = std::max<std::uint64_t>(copying, 1) - 1;
        changed.notify_all();
    }
    changed.wait(hold, [this] { return copying < chunks_read || file_ended; });
    if (copying == chunks_read)
        return 0;
    const slot& s = slot_of(copying);
    hold.unlock();
    const std::size_t n = std::min(size, s.size - copied);
    std::memcpy(into, s.bytes.data() + 1 + copied, n);
    copied += n;
    if (copied == s.size) {
        ++copying;
        copied = 0;
    }
    return n;
}

void read_ahead::start()
{
    try {
        if (slots.empty()) {
            std::vector<slot> ring(slot_count);
            // Room for more numbers than a chunk of flat expressions has.
            const std::size_t most_found = chunk / 8;
            for (slot& s : ring) {
                s.bytes.resize(1 + chunk + text_input::lookahead);
                s.found.resize(most_found + 1);
            }
            slots = std::move(ring);
        }
        searcher = std::thread([this] { search_ahead(); });
        reading = mode::ahead;
    } catch (...) {
        // Without the memory or the thread, the file is read as it would be.
        reading = mode::direct;
    }
}

void read_ahead::stop()
{
    if (searcher.joinable()) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        changed.notify_all();
        searcher.join();
    }
    chunks_read = 0;
    chunks_free = 0;
    chunks_passed = 0;
    file_ended = false;
    stopping = false;
}

// The thread: reads chunks while there is room for them, and searches one
// the evaluation has not reached while there is none.
void read_ahead::search_ahead()
{
    const extended_mode mode;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        if (stopping)
            return;
        if (!file_ended && chunks_read - chunks_free < slots.size()) {
            const std::uint64_t index = chunks_read;
            slot& s = slot_of(index);
            hold.unlock();
            char* bytes = s.bytes.data();
            bytes[0] = index == 0 ? byte_before : slot_of(index - 1).bytes[chunk];
            // A short read is no end yet, only a read of nothing, as for the
            // evaluation's own reads.
            std::size_t size = 0, got;
            do {
                got = file.read(bytes + 1 + size, chunk - size);
                size += got;
            } while (got > 0 && size < chunk);
            // What follows a chunk, for a number at its end: the next one's
            // first bytes, or zeros after the end.
            std::memset(bytes + 1 + size, 0, text_input::lookahead);
            if (index > 0)
                std::memcpy(slot_of(index - 1).bytes.data() + 1 + chunk,
                            bytes + 1,
                            std::min(size, text_input::lookahead));
            hold.lock();
            s.size = size;
            s.state = chunk_state::read;
            ++chunks_read;
            file_ended = size < chunk;
            changed.notify_all();
            continue;
        }
        // The newest chunk that can be searched: the evaluation reaches it
        // last, and reads the numbers itself in those it reaches first.
        slot* next = nullptr;
        const std::uint64_t searchable = file_ended ? chunks_read : chunks_read - 1;
        for (std::uint64_t index = searchable; index > std::max(chunks_passed, chunks_free); --index)
            if (slot_of(index - 1).state == chunk_state::read) {
                next = &slot_of(index - 1);
                break;
            }
        if (next) {
            next->state = chunk_state::searching;
            hold.unlock();
            search(*next);
            hold.lock();
            next->state = chunk_state::searched;
            changed.notify_all();
            continue;
        }
        changed.wait(hold);
    }
}

// Finds the plain numbers that start right after an operator or an opening
// bracket, as many as there is room for; not the empty ones, mostly before
// a bracket, which the evaluation reads at once.
void read_ahead::search(slot& s)
{
    found_number* found = s.found.data();
    found_number* const last = found + s.found.size() - 1;
    const char* start = s.bytes.data() + 1;
    for (std::size_t at = 0; at < s.size && found < last; at += block_size) {
        block_mask after = operators(start + at - 1);
        if (s.size - at < block_size)
            after &= (block_mask{1} << (s.size - at)) - 1;
        for (; after != 0 && found < last; after &= after - 1) {
            const std::size_t offset = at + std::countr_zero(after);
            const plain_number number = plain_number_at(start + offset);
            if (number.length > 0)
                *found++ = {static_cast<std::uint32_t>(offset),
                            static_cast<std::uint32_t>(number.length),
                            number.value};
        }
    }
    found->offset = past_every_offset;
}

// The evaluation comes to a chunk: it takes the numbers found there, once
// they are, or reads them itself if the thread has not begun on them.
double read_ahead::number_in_new_chunk(text_input& in)
{
    const std::uint64_t position = in.position();
    next_found = &none_found;
    known_from = position;
    if (reading != mode::ahead || position < first_chunk_at) {
        // No numbers are found before the thread's first chunk, nor without it.
        known_bytes = reading == mode::direct ? past_every_offset : first_chunk_at - position;
        return detail::number(in);
    }
    const std::uint64_t index = (position - first_chunk_at) / chunk;
    known_from = first_chunk_at + index * chunk;
    known_bytes = chunk;
    slot& s = slot_of(index);
    {
        std::unique_lock<std::mutex> hold(lock);
        chunks_passed = index + 1;
        changed.wait(hold, [&s] { return s.state != chunk_state::searching; });
        if (s.state == chunk_state::searched)
            next_found = s.found.data();
        else
            s.state = chunk_state::taken;
    }
    return number(in);
}

}  // namespace evaluate::detail
