// number_test.cpp -- the number reader against the literal one-character
// reading of a number, bit for bit, on random and adversarial text.

#include "evaluator/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "evaluator/character_blocks.h"
#include "reference_evaluator.h"
#include "runtime/text_input.h"

using namespace evaluate::detail;
using namespace std::string_literals;

// A sanitizer's runtime defines operator new itself, and no other can be
// linked beside it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NOTHROW_NEW_REPLACED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NOTHROW_NEW_REPLACED 0
#endif
#endif
#ifndef NOTHROW_NEW_REPLACED
#define NOTHROW_NEW_REPLACED 1
#endif

namespace
{

// Whether operator new(nothrow) below gives no memory, as where none is left.
bool nothrow_new_refused = false;

}  // namespace

#if NOTHROW_NEW_REPLACED
// Gives no memory while nothrow_new_refused is set, and otherwise what the
// C++ library's own gives: the memory of the throwing form, or null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (nothrow_new_refused)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
#endif

namespace
{

// The characters the program reads at a time from a file.
constexpr std::size_t read_size = text_input::file_buffer_size - text_input::lookahead;

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Takes count characters, as those before a number: a lookahead at a time,
// so that a number can be put far into the input at little cost.
void pass_over(text_input& in, std::size_t count)
{
    for (; count >= text_input::lookahead; count -= text_input::lookahead) {
        in.peek();
        in.skip(text_input::lookahead);
    }
    for (; count > 0; --count) in.get();
}

// Reads all of text as the grammar would, a number and then one other
// character at a time, and compares every value and every character with the
// literal reading of the same bytes in text mode. The stream reads them
// through a buffer of buffer_size bytes, after `pluses` plus signs that it
// passes over first, so that text can start anywhere in a read; positions
// in messages count the characters of text as text mode gives them.
void expect_same_numbers(const std::string& text,
                         std::size_t pluses = 0,
                         std::size_t buffer_size = text_input::file_buffer_size)
{
    const std::string bytes = std::string(pluses, '+') + text;
    memory_bytes source(bytes);
    std::vector<char> buffer(buffer_size);
    text_input in(source, buffer);
    pass_over(in, pluses);
    const std::string read = in_text_mode(text);
    literal_input reference(read);
    // The input, where it is short enough to show.
    auto input = [&] {
        return (pluses ? " after " + std::to_string(pluses) + " plus signs" : ""s) + " in " +
               (text.size() <= 1000 ? testing::PrintToString(text)
                                    : std::to_string(text.size()) + " bytes");
    };
    for (int count = 0;; ++count) {
        std::size_t start = reference.position();
        double expected = literal_number(reference);
        double actual = number(in);
        ASSERT_EQ(bits(actual), bits(expected))
            << "number " << count << " at byte " << start << ": "
            << testing::PrintToString(read.substr(start, reference.position() - start)) << input();
        int next = reference.get();
        ASSERT_EQ(in.get(), next) << "after number " << count << " at byte " << start << input();
        if (next == text_input::end_of_file)
            return;
    }
}

std::string random_text(std::mt19937_64& random, std::size_t size, const std::string& alphabet)
{
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    while (text.size() < size) text += alphabet[pick(random)];
    return text;
}

std::string digits(std::mt19937_64& random, std::size_t count)
{
    return random_text(random, count, "0123456789");
}

TEST(number, random_mixes_of_digits_points_and_spaces)
{
    std::mt19937_64 random(1);
    expect_same_numbers(
        random_text(random, 300000, "0123456789012345678901234567890123456789.. +"));
    expect_same_numbers(random_text(random, 300000, "0123456789.+-*"));
    expect_same_numbers(random_text(random, 300000, "9999999999999999990 .+"));
}

// Numbers of up to 20 digits, leading zeros among them, past the 12 of the
// benchmark's flat expression and the sixteen read at once.
TEST(number, numbers_like_a_flat_expression)
{
    std::mt19937_64 random(2);
    std::uniform_int_distribution<int> length(0, 20);
    std::string text;
    while (text.size() < 500000) {
        text += digits(random, length(random));
        if (length(random) < 18)
            text += '.' + digits(random, length(random));
        text += "+-*/()"[length(random) % 6];
    }
    expect_same_numbers(text);
}

// Integer parts across 2^53, where each step starts to round, and across
// 10^22, past which powers of ten are no longer exact; and past the largest double.
TEST(number, long_integer_parts)
{
    std::mt19937_64 random(3);
    std::string text = "9007199254740992+9007199254740993+9007199254740995+18014398509481985+";
    text += "9007199254740992.5+9007199254740992.0+9007199254740991.75+9007199254740993.5+";
    text += "9999999999999999999999+10000000000000000000001+33248614999999996+";
    for (std::size_t length = 14; length < 60; ++length)
        for (int i = 0; i < 20; ++i)
            text += '1' + digits(random, length) + "+9" + digits(random, length) + ".5+";
    text += '1' + std::string(400, '0') + '+' + digits(random, 1000) + '.' + digits(random, 50);
    expect_same_numbers(text);
}

// Fractions long enough to pass every place that can still move the value,
// and the place where the divisor becomes infinite.
TEST(number, long_fractions)
{
    std::mt19937_64 random(4);
    std::string text = "0.336+1. 5+1..5+1.2.5+12 . 5+5 5 . 5 5+0." + std::string(400, '0') + "1+";
    text += "1." + std::string(400, ' ') + "5+" + "." + std::string(320, '.') + "7+";
    for (std::size_t length = 1; length < 40; ++length)
        for (int i = 0; i < 50; ++i)
            text += digits(random, 1 + i % 17) + '.' + digits(random, length) + '*';
    for (int i = 0; i < 20; ++i)
        text += "0." + digits(random, 300 + i) + "/0.0" + digits(random, 330) + '-';
    expect_same_numbers(text);
}

// Values that end just below a power of two, where the sum of the fraction
// crosses into the next binade.
TEST(number, fractions_that_reach_the_next_power_of_two)
{
    std::string text;
    for (int e = 1; e <= 53; ++e) {
        std::string whole = std::to_string((std::uint64_t{1} << e) - 1);
        for (int nines = 1; nines < 30; nines += 3)
            text += whole + "." + std::string(nines, '9') + "8+" + whole + ".5+";
    }
    expect_same_numbers(text);
}

// Every digit at every place that can move a value, after integer parts at
// the bottom and the top of binade e, even and odd, where a digit's step is
// a tie or not: alone, which checks each step on its own, and with a random
// digit at every other place, which adds steps up two places at a time and
// meets ties on the way.
std::string every_digit_at_every_place(std::mt19937_64& random, int e)
{
    std::string text;
    const std::uint64_t bottom = std::uint64_t{1} << e;
    for (std::uint64_t whole : {bottom, bottom + 1, 2 * bottom - 1}) {
        const std::string integer_part = std::to_string(whole) + '.';
        for (std::size_t place = 1; place <= 16; ++place)
            for (char digit = '1'; digit <= '9'; ++digit) {
                std::string fraction(place, '0');
                fraction.back() = digit;
                text += integer_part + fraction + '+';
                for (std::size_t i = 0; i < place - 1; ++i) fraction[i] = digits(random, 1)[0];
                text += integer_part + fraction + digits(random, 16 - place) + '*';
            }
    }
    return text;
}

TEST(number, every_digit_at_every_place_of_every_binade)
{
    std::mt19937_64 random(14);
    std::string text;
    for (int e = 0; e < 53; ++e) text += every_digit_at_every_place(random, e);
    expect_same_numbers(text);
}

// Where there is no memory for a binade's tables, its numbers are read
// without them, a place at a time, to the same bits; and no tables are kept.
// Takes the binades whose tables no earlier test in this process found.
TEST(number, every_digit_at_every_place_without_memory_for_the_tables)
{
    if (!NOTHROW_NEW_REPLACED)
        GTEST_SKIP() << "the sanitizer's runtime gives operator new, which no test can replace";
    std::vector<int> unfound;
    for (int e = 0; e < 53; ++e)
        if (&tables_so_far(e) == &unfound_tables)
            unfound.push_back(e);
    if (unfound.empty())
        GTEST_SKIP() << "earlier tests in this process found the tables of every binade";
    std::mt19937_64 random(16);
    std::string text;
    for (int e : unfound) text += every_digit_at_every_place(random, e);
    struct refusal {
        refusal() { nothrow_new_refused = true; }
        ~refusal() { nothrow_new_refused = false; }
    };
    {
        const refusal no_memory;
        expect_same_numbers(text);
    }
    for (int e : unfound) EXPECT_EQ(&tables_so_far(e), &unfound_tables) << "binade " << e;
}

// Runs of spaces before and between the digits, long enough to be taken a
// word at a time, and one across the end of the input buffer.
TEST(number, long_runs_of_spaces)
{
    std::mt19937_64 random(6);
    std::string text;
    for (std::size_t run = 1; run < 40; ++run)
        text += std::string(run, ' ') + digits(random, run % 20) + std::string(run, ' ') + "7 ." +
                std::string(run, ' ') + "5+";
    text += std::string(read_size, ' ') + "12 3+" + std::string(100000, ' ');
    expect_same_numbers(text);
}

// Numbers that end exactly at, or straddle, the end of the input buffer.
TEST(number, numbers_across_the_buffer_edge)
{
    std::mt19937_64 random(5);
    for (std::size_t shift = 0; shift < 40; ++shift) {
        std::string text(read_size - shift, '+');
        text += digits(random, 12) + '.' + digits(random, 12) + " 3.25+" + digits(random, 30);
        expect_same_numbers(text);
    }
}

// Where a block or a read ends: numbers of every shape at every place of a
// block and of the refill, long runs that end there, and the text mode's CR
// LF and 0x1A there.

// The characters drawn from alphabet, by hand so that every C++ library
// draws the same and a failing input reads the same on every platform.
std::string drawn(std::mt19937_64& random, const std::string& alphabet, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % alphabet.size()];
    return text;
}

// Fills a shape with a random digit for each 'd'.
std::string with_digits(std::mt19937_64& random, std::string shape)
{
    for (char& c : shape)
        if (c == 'd')
            c = drawn(random, "0123456789", 1)[0];
    return shape;
}

std::string run(std::size_t count, char c = 'd')
{
    return std::string(count, c);
}

// Numbers of every shape that the one-block reading tells apart, 'd' a
// digit: integer parts of 0 to 17 digits, alone or with a point and 0 to 18
// digits after it (15 before the point and 16 after it are the most it reads
// at once); spaces before, inside and after; and extents of 31, 32 and 33
// characters, which end at a block's last character, at the next one's first
// or past it.
std::vector<std::string> number_shapes()
{
    std::vector<std::string> shapes;
    for (std::size_t whole = 0; whole <= 17; ++whole) {
        shapes.push_back(run(whole));
        for (std::size_t fraction = 0; fraction <= 18; ++fraction)
            shapes.push_back(run(whole) + '.' + run(fraction));
    }
    for (const char* odd : {" d",
                            "d ",
                            "d d",
                            " d.d",
                            "d .d",
                            "d. d",
                            "d.d d",
                            "d.d ",
                            "d.d.d",
                            "d..d",
                            ".",
                            "..",
                            " ",
                            "0.d",
                            "0d.d",
                            "00000000000000000.d"})
        shapes.push_back(odd);
    shapes.push_back(run(15) + " d");
    shapes.push_back(run(7) + ' ' + run(8) + ".d");
    shapes.push_back(run(15) + ". " + run(15));
    for (std::size_t extent : {31, 32, 33}) {
        shapes.push_back(run(extent));
        shapes.push_back(run(15) + '.' + run(extent - 16));
        shapes.push_back(run(14) + '.' + run(extent - 15));
        shapes.push_back(run(15) + '.' + run(extent - 17) + ' ');
        shapes.push_back("d." + run(extent - 2));
        shapes.push_back("d." + run(extent - 3, ' ') + 'd');
        shapes.push_back('d' + run(extent - 2, ' ') + 'd');
        shapes.push_back(run(extent - 1, ' ') + 'd');
    }
    std::mt19937_64 random(7);
    for (std::string& shape : shapes) shape = with_digits(random, shape);
    return shapes;
}

// What ends a number: operators, the characters next to a number's own in
// the character set and those that differ from them in the high bit alone,
// a NUL, a line end, and the end of the input.
const std::string terminators[] = {
    "+", "*", ")", "/", ":", "-", "e", "\n", "\0"s, "\x80", "\xb0", "\xb9", "\xae", "\xa0", ""};

// Numbers after a number's end, more than a lookahead of them: the input
// does not end within the window the number is read from, and an extent
// misjudged there takes them in.
const std::string numbers_after = [] {
    std::string text = "+";
    while (text.size() < 2 * text_input::lookahead) text += "9 9.9 5+";
    return text;
}();

// Each shape at every place of a window of two blocks from the input's
// start, with the input ending right after it (zeros in the window) or going
// on. Catches an extent misjudged at a block's edge, a mask shifted by the
// block's size, and a number that takes in the zeros past the end.
TEST(number, numbers_of_every_shape_at_every_offset_of_two_blocks)
{
    const std::vector<std::string> shapes = number_shapes();
    for (std::size_t offset = 0; offset < 2 * block_size; ++offset)
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            std::string text = shapes[i] + terminators[(i + offset) % std::size(terminators)];
            if (offset % 2)
                text += numbers_after;
            ASSERT_NO_FATAL_FAILURE(expect_same_numbers(text, offset)) << "at offset " << offset;
        }
}

// Numbers that start from before the last lookahead of the first read to
// well into the second: the window a number is read from is filled by the
// refill, which moves what is left to the buffer's start. Catches a number
// read from bytes that the refill has moved or not yet read.
TEST(number, numbers_that_start_around_the_refill)
{
    std::mt19937_64 random(8);
    std::vector<std::string> shapes;
    for (const std::string& shape : {"d"s,
                                     run(15),
                                     run(16),
                                     run(15) + '.' + run(16),
                                     run(15) + '.' + run(17),
                                     "d." + run(16),
                                     "d." + run(17),
                                     run(17) + '.' + run(18),
                                     "d d.d d"s,
                                     run(15) + '.' + run(15) + ' ',
                                     run(31, ' ') + 'd',
                                     run(40),
                                     "d." + run(40),
                                     ".d"s,
                                     "0.d"s})
        shapes.push_back(with_digits(random, shape));
    for (std::size_t start = read_size - text_input::lookahead - 8; start <= read_size + 40;
         ++start)
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            std::string text =
                shapes[i] + terminators[(i + start) % std::size(terminators)] + numbers_after;
            ASSERT_NO_FATAL_FAILURE(expect_same_numbers(text, start))
                << "starting at " << start << ", " << read_size << " read at a time";
        }
}

// Long runs that the reader may take a block at a time: a head, then a run
// drawn from an alphabet, then what follows the run.
struct long_run {
    const char* name;
    std::string head;
    std::string alphabet;
    std::string after;
};

const long_run long_runs[] = {
    {"digits", "", "0123456789", "+"},
    {"digits past infinity", run(309, '9'), "0123456789", "+"},
    {"digits, points and spaces past infinity", run(309, '9'), "0123456789. ", "+"},
    {"spaces before digits", "", " ", "12.5+"},
    {"spaces alone", "", " ", "+"},
    {"digits of a fraction that no longer moves", "1.", "0123456789", "+"},
    {"digits, points and spaces of such a fraction", "1.", "0123456789. ", "+"},
    {"spaces after the point", "1.", " ", "5+"},
    {"points", "1", ".", "5+"},
    {"zeros past the last finite divisor", "0." + run(300, '0'), "0", "1+"},
};

// Each run, of 0 to 128 characters, starting at, just after and just before
// a multiple of the block size: its end falls at every place of a block and
// of a lookahead, counted from the number's start and from the input's, after
// as many rounds of a skip loop as such a run takes. Catches a skip loop that
// stops early or late, or goes on after a block it took whole.
TEST(number, long_runs_ending_at_every_offset_of_a_block)
{
    std::mt19937_64 random(9);
    for (const long_run& r : long_runs)
        for (std::size_t alignment :
             {std::size_t{0}, std::size_t{1}, std::size_t{block_size - 1}}) {
            std::string text;
            for (std::size_t count = 0; count <= 2 * text_input::lookahead; ++count) {
                const std::size_t pad =
                    (block_size + alignment - text.size() % block_size) % block_size;
                text += run(pad, '+') + r.head + drawn(random, r.alphabet, count) + r.after;
            }
            ASSERT_NO_FATAL_FAILURE(expect_same_numbers(text))
                << r.name << ", each starting " << alignment << " past a block's start";
        }
}

// Each run, of a hundred characters, ending anywhere from 40 characters
// before the first read's end to 40 after it. Catches a skip loop that
// takes the end of a read for the end of the run, or misses the refill.
TEST(number, long_runs_ending_around_the_refill)
{
    std::mt19937_64 random(10);
    for (const long_run& r : long_runs)
        for (std::size_t end = read_size - 40; end <= read_size + 40; ++end) {
            const std::string number = r.head + drawn(random, r.alphabet, 100);
            ASSERT_NO_FATAL_FAILURE(
                expect_same_numbers(number + r.after + numbers_after, end - number.size()))
                << r.name << " ending at " << end << ", " << read_size << " read at a time";
        }
}

// Line ends after numbers of several shapes, the line end's first CR the
// last byte of the first read, held back until the next byte tells a CR LF
// from a lone CR, or (for a CR LF and a lone CR) anywhere from 40 bytes
// before that to 40 after. The number before must end at the LF or at the
// lone CR, and the one after must be read whole from the second read.
// Catches a CR taken for part of a number, a CR LF left as two characters or
// a lone CR dropped where a read ends.
TEST(number, line_ends_around_the_refill)
{
    std::mt19937_64 random(11);
    std::vector<std::string> befores;
    for (const std::string& shape :
         {""s, "d"s, "dd.d"s, run(15), "d.d "s, run(40), "d." + run(40), run(40, ' ')})
        befores.push_back(with_digits(random, shape));
    struct line_end {
        std::string bytes;
        std::size_t reach;  // how far from the read's end its CR goes
    };
    const line_end line_ends[] = {
        {"\r\n", 40}, {"\r", 40}, {"\r\r\n", 1}, {"\r\n\r\n", 1}, {"\r\x1a"s + '5', 1}};
    const std::string after = with_digits(random, "dd.dd") + numbers_after;
    for (const std::string& before : befores)
        for (const line_end& end : line_ends)
            for (std::size_t cr = read_size - 1 - end.reach; cr <= read_size - 1 + end.reach; ++cr)
                ASSERT_NO_FATAL_FAILURE(
                    expect_same_numbers(before + end.bytes + after, cr - before.size()))
                    << testing::PrintToString(end.bytes) << " at byte " << cr << ", " << read_size
                    << " read at a time";
}

// A 0x1A at every place of a number's first block and a little past it (for
// a number past infinity, of the run skipped after it): the number ends
// there, though the bytes after it in the same read are digits. The number
// starts near the input's start, or 16 bytes before the first read's end,
// or the 0x1A is the last byte of the first read or the first of the second.
// Catches a window or a skip loop that reads past the end of the input.
TEST(number, end_of_file_byte_at_every_place_of_a_number)
{
    struct cut_number {
        std::string shape;
        std::size_t first_cut;
    };
    const cut_number numbers[] = {
        {run(15) + '.' + run(16) + ' ' + run(8), 0},
        {run(40), 0},
        {"d d d d d d d d . d d d d d d d d d", 0},
        {"d." + run(40), 0},
        {run(40, ' ') + 'd', 0},
        {run(309, '9') + run(41), 309},
    };
    std::mt19937_64 random(12);
    for (const cut_number& n : numbers) {
        const std::string number = with_digits(random, n.shape);
        const std::size_t last_cut = std::min(number.size(), n.first_cut + block_size + 8);
        for (std::size_t cut = n.first_cut; cut <= last_cut; ++cut) {
            const std::string text = number.substr(0, cut) + '\x1a' + number.substr(cut) + "+5";
            for (std::size_t pluses :
                 {std::size_t{1}, read_size - 16, read_size - 1 - cut, read_size - cut})
                ASSERT_NO_FATAL_FAILURE(expect_same_numbers(text, pluses))
                    << "0x1A at byte " << pluses + cut << " of the input, " << cut
                    << " into the number";
        }
    }
}

// Every shape, one after another, with line ends between some, through the
// smallest buffer, where each read is a byte or two, and through one that
// reads about a block at a time: the window of every number is filled over
// several reads, and a CR at a read's end waits for the next. Catches a
// number read before its window is complete.
TEST(number, numbers_of_every_shape_through_small_buffers)
{
    const std::vector<std::string> shapes = number_shapes();
    const std::string line_ends[] = {"\r\n", "\r", "\r\r\n"};
    std::string text;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The last terminator, the input's end, would join two shapes.
        text += shapes[i] + (i % 4 == 3 ? line_ends[i / 4 % std::size(line_ends)]
                                        : terminators[i % (std::size(terminators) - 1)]);
    }
    for (std::size_t size :
         {text_input::smallest_buffer, text_input::smallest_buffer + block_size + 1})
        ASSERT_NO_FATAL_FAILURE(expect_same_numbers(text, 0, size)) << "a buffer of " << size;
}

}  // namespace
