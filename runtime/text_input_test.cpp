// text_input_test.cpp -- the text-mode input where the buffer ends: the
// cases a short file cannot reach from outside.

#include "runtime/text_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scratch_dir.h"

using namespace evaluate::detail;

namespace
{

// The characters read from a file at a time.
constexpr std::size_t block = text_input::file_buffer_size - text_input::lookahead;

// Reads input.txt in dir as the program reads it.
struct program_input {
    explicit program_input(const scratch_dir& dir)
        : file((dir.path() / "input.txt").string().c_str())
    {
    }
    file_bytes file;
    std::array<char, text_input::file_buffer_size> buffer;
    text_input in{file, buffer};
};

// Returns everything the stream yields, up to and including the first end_of_file.
std::string read_all(text_input& in)
{
    std::string taken;
    for (int c = in.get(); c != text_input::end_of_file; c = in.get())
        taken += static_cast<char>(c);
    return taken;
}

struct translation {
    std::string raw;
    std::string read;
};

void PrintTo(const translation& t, std::ostream* out)
{
    *out << t.raw.size() << " raw bytes ending "
         << testing::PrintToString(
                t.raw.substr(t.raw.size() - std::min<std::size_t>(t.raw.size(), 6)));
}

class text_input_test : public testing::TestWithParam<translation>
{
};

TEST_P(text_input_test, reads_as_text_mode)
{
    scratch_dir dir;
    dir.write("input.txt", GetParam().raw);
    program_input file(dir);
    EXPECT_EQ(read_all(file.in), GetParam().read);
}

// Bytes in memory read as the same bytes in a file, through a buffer of any
// size it may have: here ones whose edges fall everywhere.
TEST_P(text_input_test, reads_bytes_in_memory_as_a_file)
{
    for (std::size_t size :
         {text_input::smallest_buffer, text_input::smallest_buffer + 1, std::size_t{1000}}) {
        memory_bytes bytes(GetParam().raw);
        std::vector<char> buffer(size);
        text_input in(bytes, buffer);
        EXPECT_EQ(read_all(in), GetParam().read) << "buffer of " << buffer.size();
    }
}

const std::string fill(block - 1, '1');

INSTANTIATE_TEST_SUITE_P(buffer_edges,
                         text_input_test,
                         testing::Values(translation{"a\r\nb\rc\r\r\nd\r", "a\nb\rc\r\nd\r"},
                                         translation{fill + "\r\n2", fill + "\n2"},
                                         translation{fill + "\r", fill + "\r"},
                                         translation{fill + "\r\r\n", fill + "\r\n"},
                                         translation{fill + "\r\x1a"
                                                            "2",
                                                     fill + "\r"},
                                         translation{fill + "1\x1a"
                                                            "2",
                                                     fill + "1"},
                                         translation{fill + "1" + fill + "\x1a", fill + "1" + fill},
                                         translation{std::string(3 * block, '\r'),
                                                     std::string(3 * block, '\r')},
                                         translation{"\x1a", ""},
                                         translation{"\xff\x80", "\xff\x80"}));

TEST(text_input, put_back_returns_the_character_across_a_refill)
{
    scratch_dir dir;
    dir.write("input.txt", std::string(block, 'a') + "bc");
    program_input file(dir);
    text_input& in = file.in;
    for (std::size_t i = 0; i < block; ++i) in.get();
    EXPECT_EQ(in.get(), 'b');
    in.unget();
    EXPECT_EQ(in.get(), 'b');
    EXPECT_EQ(in.get(), 'c');
}

TEST(text_input, end_of_file_stays_and_ignores_put_back)
{
    scratch_dir dir;
    dir.write("input.txt", "x");
    program_input file(dir);
    text_input& in = file.in;
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(in.get(), text_input::end_of_file);
    in.unget();
    EXPECT_EQ(in.get(), text_input::end_of_file);
    EXPECT_EQ(in.get(), text_input::end_of_file);
}

// The position counts the source's bytes as read, CR LF as two, across
// refills and put-backs; where the input met a 0x1A, it stays, and the input
// tells that a 0x1A ended it.
TEST(text_input, position_counts_the_bytes_before_the_next_character)
{
    const std::string bytes =
        std::string(300, 'a') + "\r\nb" + std::string(200, 'c') + "\x1a" + "dd";
    memory_bytes source(bytes);
    std::vector<char> buffer(text_input::smallest_buffer);
    text_input in(source, buffer);
    std::uint64_t expected = 0;
    for (int c = in.get(); c != text_input::end_of_file; c = in.get()) {
        expected += c == '\n' ? 2 : 1;
        ASSERT_EQ(in.position(), expected);
        in.unget();
        ASSERT_EQ(in.position(), expected - 1);
        in.get();
    }
    EXPECT_EQ(in.position(), bytes.find('\x1a') + 1);
    EXPECT_TRUE(in.ended_by_end_of_file_byte());
    EXPECT_EQ(in.get(), text_input::end_of_file);
    EXPECT_EQ(in.position(), bytes.find('\x1a') + 1);

    memory_bytes without(std::string_view(bytes).substr(0, bytes.find('\x1a')));
    text_input plain(without, buffer);
    while (plain.get() != text_input::end_of_file) {
    }
    EXPECT_FALSE(plain.ended_by_end_of_file_byte());
}

TEST(text_input, missing_file_is_at_end_from_the_start)
{
    scratch_dir dir;
    program_input file(dir);
    text_input& in = file.in;
    EXPECT_EQ(in.get(), text_input::end_of_file);
    in.unget();
    EXPECT_EQ(in.get(), text_input::end_of_file);
}

}  // namespace

namespace
{

// Returns everything a scanner reads that takes with peek() and skip() up to
// step characters at a time that are neither '\r' nor 0x1A, and leaves those
// to get(), up to the end of the input.
std::string scan_all(text_input& in, std::size_t step)
{
    std::string seen;
    for (;;) {
        const std::string window(in.peek(), step);
        const std::size_t plain = window.find_first_of(std::string("\r\x1a\0", 3));
        seen += window.substr(0, plain);
        if (plain == std::string::npos) {
            in.skip(step);
            continue;
        }
        in.skip(plain);
        const int c = in.get();
        if (c == text_input::end_of_file)
            return seen;
        seen += static_cast<char>(c);
    }
}

TEST(text_input, a_scanner_and_get_read_as_text_mode)
{
    const std::string fill(block - 3, '1');
    for (std::size_t step :
         {std::size_t{1}, std::size_t{7}, std::size_t{8}, text_input::lookahead}) {
        scratch_dir dir;
        dir.write("input.txt",
                  fill + "\r\n2\r3" + fill +
                      "\r\n\x1a"
                      "4");
        program_input file(dir);
        EXPECT_EQ(scan_all(file.in, step), fill + "\n2\r3" + fill + "\n") << "step " << step;
    }
}

TEST(text_input, put_back_after_skip_and_a_refill)
{
    scratch_dir dir;
    dir.write("input.txt", std::string(block - 2, 'a') + "bcdef");
    program_input file(dir);
    text_input& in = file.in;
    for (std::size_t i = 0; i < block - 4; ++i) in.get();
    in.peek();
    in.skip(2);
    EXPECT_EQ(in.get(), 'b');
    in.peek();
    in.unget();
    EXPECT_EQ(in.get(), 'b');
    EXPECT_EQ(in.get(), 'c');
}

}  // namespace

namespace
{

// A source like a pipe: it gives its bytes a few at a time, and a read after
// the first `answered` of them is one its writer may never answer.
class waiting_pipe final : public byte_source
{
public:
    waiting_pipe(std::string_view bytes, std::size_t piece, std::size_t answered)
        : bytes(bytes), piece(piece), answered(answered)
    {
    }
    std::size_t read(char* into, std::size_t size) override
    {
        waited = waited || given >= answered;
        const std::size_t count = std::min({size, piece, bytes.size() - given});
        bytes.copy(into, count, given);
        given += count;
        return count;
    }

    bool waited = false;

private:
    std::string_view bytes;
    std::size_t piece;
    std::size_t answered;
    std::size_t given = 0;
};

TEST(text_input, a_source_is_not_read_after_an_end_of_file_byte)
{
    for (std::size_t piece = 1; piece <= 8; ++piece) {
        const std::string_view bytes = "12\r\n+3\x1a+4 more that never comes";
        waiting_pipe source(bytes, piece, bytes.find('\x1a') + 1);
        std::vector<char> buffer(text_input::smallest_buffer);
        text_input in(source, buffer);
        std::string taken;
        // A scanner's peek wants a whole lookahead, more than there is.
        for (in.peek(); int c = in.get(); in.peek()) {
            if (c == text_input::end_of_file)
                break;
            taken += static_cast<char>(c);
        }
        EXPECT_EQ(taken, "12\n+3") << "pieces of " << piece;
        EXPECT_FALSE(source.waited) << "pieces of " << piece;
    }
}

// peek() reads until a byte that no scanner reads past is there, and no
// further; without one, to a full lookahead.
TEST(text_input, peek_reads_to_the_first_byte_no_scanner_reads_past)
{
    const std::pair<std::string, bool> cases[] = {
        {"2+3\n", false},
        {"(1.5 * 2)", false},
        {"7a", false},
        {"1\r", false},
        {std::string("0\0", 2), false},
        {"2+3", true},
        {"(((1.5 +-*/ 2 ", true},
        {std::string(text_input::lookahead - 1, '1'), true},
        {std::string(text_input::lookahead, '1'), false}};
    for (const auto& [bytes, waits] : cases)
        for (std::size_t piece = 1; piece <= 8; ++piece) {
            waiting_pipe source(bytes, piece, bytes.size());
            std::vector<char> buffer(text_input::smallest_buffer);
            text_input in(source, buffer);
            const char* shown = in.peek();
            EXPECT_EQ(std::string(shown, bytes.size()), bytes) << bytes << ", pieces of " << piece;
            EXPECT_EQ(source.waited, waits) << bytes << ", pieces of " << piece;
        }
}

// The position never passes the bytes read: a skip beyond what peek()
// showed of the input would read old buffer contents as input. Checked
// where assertions are on: the sanitizer and debug builds.
#ifndef NDEBUG
TEST(text_input_death, a_skip_past_the_bytes_read_fails_loudly)
{
    EXPECT_DEATH(
        {
            memory_bytes source("12+3");
            std::vector<char> buffer(text_input::smallest_buffer);
            text_input in(source, buffer);
            in.peek();
            in.skip(5);
        },
        "");
}
#endif

}  // namespace
