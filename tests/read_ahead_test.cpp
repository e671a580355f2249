// A file read ahead by a second thread, which finds numbers on the way: the
// evaluation gives the value the plain reading gives, bit for bit, wherever
// chunks and buffers end, whichever chunks the thread got to first, and
// whatever the file does while it is read.

#include "evaluator/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/grammar.h"
#include "reference_evaluator.h"

using namespace evaluate::detail;

namespace
{

// Flat expressions as the long ones usually are: numbers of 1 to 12 digits
// and 0 to 12 after a point, the four operators, brackets up to three deep,
// and now and then a space in a number.
std::string flat_expression(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    auto below = [&random](unsigned n) { return static_cast<int>(random() % n); };
    std::string text;
    int open = 0;
    while (text.size() < size) {
        if (open < 3 && below(10) == 0) {
            text += '(';
            ++open;
        }
        text += static_cast<char>('1' + below(9));
        for (int n = below(12); n > 0; --n) text += static_cast<char>('0' + below(10));
        if (const int fraction = below(13); fraction > 0) {
            text += '.';
            for (int n = fraction; n > 0; --n)
                text += below(40) == 0 ? ' ' : static_cast<char>('0' + below(10));
        }
        if (open > 0 && below(3) == 0) {
            text += ')';
            --open;
        }
        text += "+-*/"[below(4)];
    }
    return text + "1" + std::string(open, ')');
}

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

double read_plainly(byte_source& source, std::size_t buffer_size)
{
    std::vector<char> buffer(buffer_size);
    return evaluate_expression(source, buffer);
}

double read_ahead_of(byte_source& source, std::size_t chunk, std::size_t buffer_size)
{
    read_ahead file(source, chunk);
    std::vector<char> buffer(buffer_size);
    return evaluate_expression(file, buffer);
}

// The value of bytes read plainly, and read ahead in chunks of chunk bytes
// through a buffer of buffer_size, must have the same bits.
void expect_same_value(std::string_view bytes, std::size_t chunk, std::size_t buffer_size)
{
    memory_bytes plain(bytes), ahead(bytes);
    EXPECT_EQ(bits(read_ahead_of(ahead, chunk, buffer_size)),
              bits(read_plainly(plain, buffer_size)))
        << bytes.size() << " bytes in chunks of " << chunk << " through a buffer of "
        << buffer_size;
}

constexpr std::size_t smallest_chunk = 2 * text_input::lookahead;

TEST(read_ahead, long_expressions_give_the_plain_value)
{
    const std::size_t buffers[] = {
        text_input::smallest_buffer, 4096 + text_input::lookahead, text_input::file_buffer_size};
    const std::size_t chunks[] = {smallest_chunk, smallest_chunk + 3, 1000, read_ahead::file_chunk};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = flat_expression(300'000, seed);
        for (std::size_t chunk : chunks)
            for (std::size_t buffer : buffers) expect_same_value(text, chunk, buffer);
    }
}

TEST(read_ahead, gives_the_literal_reading_s_value)
{
    const std::string text = flat_expression(40'000, 7);
    memory_bytes ahead(text);
    EXPECT_EQ(bits(read_ahead_of(ahead, smallest_chunk, text_input::smallest_buffer)),
              bits(reference_value(text)));
}

// Every number of the expression starting, ending and cut at every place of
// a chunk.
TEST(read_ahead, numbers_at_every_place_of_a_chunk)
{
    const std::string text = flat_expression(6'000, 11);
    for (std::size_t shift = 0; shift < smallest_chunk; ++shift)
        expect_same_value(std::string(shift, '+') + text, smallest_chunk, text_input::smallest_buffer);
}

// CR LF, a lone CR and 0x1A right after an operator, near the ends of
// chunks: where a number would be found, the text-mode reading takes other
// characters, and nothing after a 0x1A counts, numbers found there included.
TEST(read_ahead, text_mode_bytes_after_operators)
{
    const std::string text = flat_expression(20'000, 5);
    const std::string_view insertions[] = {"\r\n", "\r", "\x1a", "\r\x1a", "\r\r\n"};
    for (std::string_view insertion : insertions)
        for (std::size_t edge = 4 * smallest_chunk; edge < 6 * smallest_chunk; edge += 7) {
            std::string bytes = text;
            const std::size_t after = bytes.find_first_of("+-*/(", edge) + 1;
            bytes.insert(after, insertion);
            expect_same_value(bytes, smallest_chunk, text_input::smallest_buffer);
        }
}

// Beyond the brackets the caller's stack holds, the evaluation starts over
// on a stack of its own, and the thread with it.
TEST(read_ahead, an_evaluation_that_starts_over)
{
    for (int depth : {200, 2000}) {
        const std::string text =
            std::string(depth, '(') + flat_expression(50'000, 3) + std::string(depth, ')');
        expect_same_value(text, smallest_chunk, text_input::smallest_buffer);
        expect_same_value(text, read_ahead::file_chunk, text_input::file_buffer_size);
    }
}

// Bytes in pieces of random sizes; a read of nothing where the file ended
// once, with more after it, as a file written while it is read.
class growing_file final : public byte_source
{
public:
    growing_file(std::string_view bytes, std::size_t first_end, unsigned seed)
        : bytes(bytes), first_end(first_end), seed(seed)
    {
    }

    std::size_t read(char* into, std::size_t size) override
    {
        if (next == first_end && !ended_once) {
            ended_once = true;
            return 0;
        }
        const std::size_t until = next < first_end ? first_end : bytes.size();
        const std::size_t piece = std::min({size, until - next, static_cast<std::size_t>(1 + random() % 300)});
        bytes.copy(into, piece, next);
        next += piece;
        return piece;
    }

    bool rewind() override
    {
        next = 0;
        ended_once = false;
        random.seed(seed);
        return true;
    }

private:
    std::string_view bytes;
    std::size_t first_end;
    unsigned seed;
    std::mt19937 random{seed};
    std::size_t next = 0;
    bool ended_once = false;
};

TEST(read_ahead, a_file_ends_at_its_first_read_of_nothing)
{
    const std::string text = flat_expression(30'000, 9);
    for (std::size_t first_end : {text.size() / 2, std::size_t{1000}, std::size_t{100}}) {
        memory_bytes prefix(std::string_view(text).substr(0, first_end));
        const double expected = read_plainly(prefix, text_input::smallest_buffer);
        for (std::size_t chunk : {smallest_chunk, std::size_t{1000}}) {
            growing_file file(text, first_end, 1);
            EXPECT_EQ(bits(read_ahead_of(file, chunk, text_input::smallest_buffer)), bits(expected))
                << "ended first after " << first_end << " bytes, chunks of " << chunk;
        }
    }
}

// A source that cannot go back, as a pipe, which may wait for more forever:
// it is read only as far as the evaluation reads, as without a thread.
class pipe_bytes final : public byte_source
{
public:
    explicit pipe_bytes(std::string_view bytes) : rest(bytes) {}

    std::size_t read(char* into, std::size_t size) override
    {
        if (rest.empty()) {
            read_at_the_end = true;
            return 0;
        }
        const std::size_t piece = std::min(size, rest.size());
        rest.copy(into, piece);
        rest.remove_prefix(piece);
        return piece;
    }

    bool rewind() override { return false; }

    bool read_at_the_end = false;

private:
    std::string_view rest;
};

TEST(read_ahead, a_pipe_is_read_no_further_than_the_evaluation_goes)
{
    // The expression ends at the 'x'; what follows is more than the
    // evaluation reads past it, less than a thread would read ahead.
    const std::string text = flat_expression(50'000, 4) + "x" + flat_expression(300, 6);
    pipe_bytes pipe(text);
    memory_bytes plain(text);
    EXPECT_EQ(bits(read_ahead_of(pipe, smallest_chunk, text_input::smallest_buffer)),
              bits(read_plainly(plain, text_input::smallest_buffer)));
    EXPECT_FALSE(pipe.read_at_the_end);
}

}  // namespace
