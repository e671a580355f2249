#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "number.h"
#include "runtime/text_input.h"

namespace evaluate::detail
{

// A file read by a second thread ahead of the evaluation, which on the way
// finds the values of the plain numbers that the evaluation may come to read:
// those right after an operator or an opening bracket, the only places a
// number starts but the first. The evaluation takes the bytes from it as
// from the file, and a number's value where the thread has found it; where
// the thread has not got there yet, the evaluation reads the numbers itself,
// so that the two share the work and neither waits on the other's.
//
// The thread is the file's only reader, so that the evaluation sees what the
// thread saw, even of a file cut or grown meanwhile; a value found depends
// only on the number's own characters and the one after it, which both saw
// alike; the thread may read past the expression's end, and nothing found
// there is taken. It starts only for a file that can be read again from its
// start (no pipe, which could wait for more forever), and only once a first
// chunk has been read in full: short input never pays for it.
class read_ahead final : public byte_source
{
public:
    // Bytes read and searched for numbers at a time.
    static constexpr std::size_t file_chunk = 32 * 1024;

    // file is read chunk bytes at a time, at least twice text_input's
    // lookahead, so that the evaluation reads numbers at most a chunk behind
    // the one it copies bytes from.
    explicit read_ahead(byte_source& file, std::size_t chunk = file_chunk);
    ~read_ahead();
    read_ahead(const read_ahead&) = delete;
    read_ahead& operator=(const read_ahead&) = delete;

    std::size_t read(char* into, std::size_t size) override;
    bool rewind() override;

    // number(in): the value found ahead where there is one for the place in
    // has reached, the same value with the same characters taken.
    double number(text_input& in)
    {
        const std::uint64_t at = in.position() - known_from;
        if (at >= known_bytes)
            return number_in_new_chunk(in);
        while (next_found->offset < at) ++next_found;
        if (next_found->offset != at)
            return detail::number(in);
        const found_number found = *next_found++;
        in.peek();
        in.skip(found.length);
        return found.value;
    }

private:
    // A plain number found at an offset in a chunk. Those of a chunk are in
    // the order of their offsets, and end with one that no offset reaches.
    struct found_number {
        std::uint32_t offset;
        std::uint32_t length;
        double value;
    };

    static const found_number none_found;

    // A chunk's way: read (and searched only once the next one is, whose
    // first characters a number at its end may need), being searched,
    // searched, or taken by the evaluation, which reads its numbers itself.
    enum class chunk_state { read, searching, searched, taken };

    struct slot {
        std::vector<char> bytes;  // the byte before the chunk, the chunk, what follows it
        std::size_t size = 0;
        chunk_state state = chunk_state::read;
        std::vector<found_number> found;
    };

    // How read() gets the bytes: from the file, without the thread; from the
    // file, the first read deciding whether the thread is to start; from
    // the file once more, starting the thread; from the thread's chunks.
    enum class mode { direct, first_read, after_first_read, ahead };

    void start();
    void stop();
    void search_ahead();
    void search(slot& s);
    [[gnu::noinline]] double number_in_new_chunk(text_input& in);
    slot& slot_of(std::uint64_t chunk_index) { return slots[chunk_index % slots.size()]; }

    byte_source& file;
    const std::size_t chunk;
    mode reading = mode::direct;

    // The evaluation's side: the bytes of the file whose numbers it looks up,
    // and the next one found there.
    std::uint64_t known_from = 0;
    std::uint64_t known_bytes = 0;
    const found_number* next_found = &none_found;
    std::uint64_t copying = 0;         // the chunk read() copies from
    std::size_t copied = 0;            // and how much of it so far

    // Shared under the lock: the counts and the chunks' states. A slot's
    // bytes and numbers belong to the side its state gives them to.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<slot> slots;
    std::uint64_t first_chunk_at = 0;  // the file's bytes before chunk 0
    char byte_before = 0;              // the byte before chunk 0
    std::uint64_t chunks_read = 0;
    std::uint64_t chunks_free = 0;     // chunks before this are copied and passed
    std::uint64_t chunks_passed = 0;   // the evaluation reads numbers in the one before
    bool file_ended = false;
    bool stopping = false;
    std::thread searcher;
};

}  // namespace evaluate::detail
