// file_reading_test.cpp -- a file evaluated as the program reads its input
// file: the value and end that the same bytes in memory give, wherever the
// end falls among the reads and after a read from the start again, and the
// system's words for a missing file.

#include "library/file_reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "runtime/text_input.h"
#include "scratch_dir.h"

using namespace evaluate::detail;
using namespace std::string_literals;

namespace
{

// The characters read from a file at a time.
constexpr std::size_t block = text_input::file_buffer_size - text_input::lookahead;

std::string repeat(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

TEST(file_evaluation, ends_where_the_same_bytes_in_memory_end)
{
    // Each ending, at the first byte, within the first read and beyond it,
    // a CR LF and a 0x1A on either side of where a read ends, and after the
    // kept bytes have gone round their ring.
    const std::string inputs[] = {
        "",
        "2+3 abc",
        "abc",
        "\n",
        "2+\r\n3",
        "1+2\x1A+3",
        "(1+2",
        "2+\x00" "3"s,
        repeat("1+", block / 2) + "1 x",
        repeat("1+", block / 2 - 1) + "1\r\n+5",
        repeat("2", block - 1) + "\r\n+5",
        repeat("2", block) + "\x1A",
        repeat(" ", 3 * block) + "7*6",
        repeat(" ", 3 * block) + "7\r\n+1",
        repeat("2", 2 * block + 5) + "\x1A+1",
        // Deeper than the levels an evaluation holds in itself.
        repeat("(", 300) + "1 x",
        repeat("(", 300) + "1\r\n+2",
    };
    for (const std::string& input : inputs) {
        scratch_dir dir;
        dir.write("input.txt", input);
        const file_evaluation read =
            evaluation_of_file((dir.path() / "input.txt").string().c_str());
        const evaluate::evaluation in_memory = evaluate::evaluation_of(input);
        const std::string shown = input.substr(0, 20) + " (" + std::to_string(input.size()) + ")";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.result.value),
                  std::bit_cast<std::uint64_t>(in_memory.value))
            << shown;
        EXPECT_EQ(read.result.length, in_memory.length) << shown;
        EXPECT_EQ(read.result.ending, in_memory.ending) << shown;
        EXPECT_EQ(read.error, "") << shown;
    }
}

TEST(file_evaluation, a_missing_file_reads_as_empty_and_says_why)
{
    scratch_dir dir;
    const file_evaluation read = evaluation_of_file((dir.path() / "missing.txt").string().c_str());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read.result.value), 0u);
    EXPECT_EQ(read.result.length, 0u);
    EXPECT_EQ(read.result.ending, evaluate::ending::end_of_input);
    EXPECT_NE(read.error, "");
}

}  // namespace
