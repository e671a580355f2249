// grammar_test.cpp -- the rules of the expression, on inputs whose values
// are exact: the value, the bytes taken and what ended the expression, the
// same from memory, streamed and traced. Then the evaluation of streamed
// bytes, wherever the buffer is refilled: the value is the literal reading's,
// bit for bit, whatever the buffer's size and the sizes of the source's
// reads, and wherever the input ends.

#include "evaluator/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/flat_expression.h"
#include "library/public_evaluation.h"
#include "reference_evaluator.h"

using namespace evaluate::detail;

namespace
{

// Draws a flat expression from its own seed, with a space in a fraction now
// and then.
std::string seeded_flat_expression(std::size_t size, unsigned seed)
{
    std::mt19937_64 random(seed);
    return flat_expression(size, random, fraction_spaces::now_and_then);
}

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// Gives bytes in pieces of at most `piece` at a time, as a file or a pipe
// does, and counts what it gave.
class pieces final : public byte_source
{
public:
    pieces(std::string_view bytes, std::size_t piece) : bytes(bytes), piece(piece) {}

    std::size_t read(char* into, std::size_t size) override
    {
        const std::size_t count = std::min({size, piece, bytes.size() - next});
        bytes.copy(into, count, next);
        next += count;
        given += count;
        read_at_the_end = read_at_the_end || count == 0;
        return count;
    }

    std::size_t given = 0;
    bool read_at_the_end = false;

private:
    std::string_view bytes;
    std::size_t piece;
    std::size_t next = 0;
};

double streamed(byte_source& source, std::size_t buffer_size)
{
    std::vector<char> buffer(buffer_size);
    return evaluate_expression(source, buffer);
}

double streamed(std::string_view bytes, std::size_t buffer_size, std::size_t piece)
{
    pieces source(bytes, piece);
    return streamed(source, buffer_size);
}

// Evaluates with every byte in the buffer at once: no refill anywhere.
double unbroken(std::string_view bytes)
{
    std::vector<char> buffer(bytes.size() + text_input::lookahead);
    return evaluate_expression(bytes, buffer);
}

// An input, the value the rules give it, exact in any arithmetic, the bytes
// of it they take (CR LF counts two) and what ended them.
struct rule_case {
    std::string input;
    double value;
    std::uint64_t length;
    evaluate::ending ended_by;
    bool nesting_limit = false;
};

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr evaluate::ending at_end = evaluate::ending::end_of_input;
constexpr evaluate::ending at_character = evaluate::ending::character;
constexpr evaluate::ending at_line_end = evaluate::ending::line_end;
constexpr evaluate::ending at_0x1a = evaluate::ending::end_of_file;

// A case to the end of its input, as most are.
rule_case whole(std::string input, double value)
{
    const std::uint64_t length = input.size();
    return {std::move(input), value, length, at_end};
}

void expect_end(const expression_end& end, const rule_case& c, const char* how)
{
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(end.value)) << how << ": " << end.value;
    else
        EXPECT_EQ(bits(end.value), bits(c.value)) << how << ": " << end.value;
    EXPECT_EQ(end.length, c.length) << how;
    EXPECT_EQ(end.ended_by(), c.ended_by) << how;
    EXPECT_EQ(end.nesting_limit(), c.nesting_limit) << how;
}

// Evaluates each case from memory, streamed a byte a read, and traced, and
// checks the value alone too: every way in must meet the rules alike.
void expect_rules(const std::vector<rule_case>& cases)
{
    for (const rule_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input.substr(0, 40)));
        std::vector<char> whole_buffer(c.input.size() + text_input::lookahead);
        expect_end(evaluate_to_end(c.input, whole_buffer), c, "from memory");
        std::vector<char> buffer(text_input::smallest_buffer);
        pieces bytes(c.input, 1);
        expect_end(evaluate_to_end(bytes, buffer), c, "streamed");
        pieces traced_bytes(c.input, 1);
        expression_trace trace;
        expect_end(evaluate_traced(traced_bytes, buffer, trace), c, "traced");
        const double value = unbroken(c.input);
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(value) : bits(value) == bits(c.value))
            << "value alone: " << value;
    }
}

// "*" and "/" bind tighter than "+" and "-"; each level takes its operands
// from left to right, so that a right-to-left reading gives another value.
TEST(rules, precedence_and_left_to_right)
{
    expect_rules({whole("2+3*4", 14),
                  whole("2*3+4", 10),
                  whole("2*3+4*5-6/2", 23),
                  whole("2+3*4*5-6", 56),
                  whole("1-2*3-4", -9),
                  whole("2-3-4", -5),
                  whole("7-2+1", 6),
                  whole("100-10-1", 89),
                  whole("8/2/2", 2),
                  whole("16/4*2", 8),
                  whole("2/4*2", 1),
                  whole("12/3/2*5", 10),
                  whole("10/4", 2.5),
                  // Spaces belong to the numbers on either side of an operator.
                  whole("3 * 4 + 5", 17),
                  whole("1+2 3", 24)});
}

// A bracket's expression is an operand of the level around it, however deep;
// the end of the input closes every bracket still open.
TEST(rules, brackets)
{
    expect_rules({whole("(2+3)*4", 20),
                  whole("1+(2*(3+4))", 15),
                  whole("((((1))))", 1),
                  whole("1-(2-3)", 2),
                  whole("2-(3-(4-5))", -2),
                  whole("2*(3+4)*5", 70),
                  whole("(8)/(2)/(2)", 2),
                  whole("(2)+(3)*(4)", 14),
                  whole("(2)-3", -1),
                  whole("()", 0),
                  whole("(", 0),
                  whole("(1+2", 3),
                  whole("2*(3", 6),
                  whole("((2", 2),
                  whole("(((1+2)*3", 9)});
}

// Inside brackets, whatever ends the expression is taken for the closing
// bracket, and the reading goes on after it: any character, a line end
// (CR LF as one), a byte above 127, an opening bracket; a 0x1A ends the
// input there.
TEST(rules, a_bracket_is_closed_by_any_character)
{
    expect_rules({whole("(1+2]*3", 9),
                  {"(2a+1)", 3, 5, at_character},
                  {"(2a)+1", 2, 3, at_character},
                  {"(5\xe9+1)", 6, 5, at_character},
                  whole("(2\n*3", 6),
                  whole("(2\r\n*3", 6),
                  {"(2\x1a*3", 2, 2, at_0x1a},
                  // The space after ")" stands in for the outer bracket.
                  {"((2) +1)", 3, 7, at_character},
                  // The space makes an empty operand, and "(" closes the bracket.
                  {"(1+ (2))", 1, 5, at_character},
                  {"(2(3))", 2, 3, at_character},
                  {"(2+3))*2", 5, 5, at_character}});
}

// After a bracket, an operator goes on as after a number; anything else ends
// the expression there, a space or another bracket too.
TEST(rules, what_follows_a_bracket)
{
    expect_rules({whole("(2)*3", 6),
                  whole("(6)/(3)", 2),
                  whole("(2)+1", 3),
                  {"(2) + 1", 2, 3, at_character},
                  {"(2)(3)", 2, 3, at_character},
                  {"(1+2)(3)", 3, 5, at_character},
                  {"(1+2)x", 3, 5, at_character},
                  {"2(3)", 2, 1, at_character}});
}

// Outside brackets, the first character no rule takes ends the evaluation,
// even in the middle of an expression, and is left there: length says where.
TEST(rules, what_ends_an_expression)
{
    expect_rules({whole("", 0),
                  {"abc", 0, 0, at_character},
                  {"2+3\n4", 5, 3, at_line_end},
                  {"2+3\r\n4", 5, 3, at_line_end},
                  {"2+\n3", 2, 2, at_line_end},
                  {"2\r5", 2, 1, at_character},
                  {"3\t+4", 3, 1, at_character},
                  {"2+3)4", 5, 3, at_character},
                  {"1,5", 1, 1, at_character},
                  {"7\xff", 7, 1, at_character},
                  {"2+3\x1a+4", 5, 3, at_0x1a},
                  // A space and then "(" where an operand is due: the
                  // operand is an empty number, and "(" ends the evaluation.
                  {" (2)", 0, 1, at_character},
                  {"2* (3)", 0, 3, at_character},
                  {"1 + (2)", 1, 4, at_character}});
}

// There are no signs: where an operand is due, a sign or nothing is an
// operand of 0, and the sign is the operator of the level that sees it.
TEST(rules, empty_operands_are_zero)
{
    expect_rules({whole("-5", -5),
                  whole("--5", -5),
                  whole("+5", 5),
                  whole("2*-3", -3),
                  whole("-(2+3)", -5),
                  whole("7*", 0),
                  whole("7-", 7),
                  whole(".+2", 2),
                  whole("+", 0)});
}

// Division by zero goes on with an infinity or a NaN, as the arithmetic
// gives them.
TEST(rules, division_by_zero_goes_on)
{
    expect_rules({whole("1/0", infinity),
                  whole("-1/0", -infinity),
                  whole("7/", infinity),
                  whole("1/-2", infinity),
                  whole("2*(1/0)", infinity),
                  whole("0/0", nan),
                  whole("0/-1", nan),
                  whole("1/0-1/0", nan)});
}

// A million brackets may be open at once. The next is refused and is an
// operand of NaN, and the reading goes on past it: its "1" is taken for the
// innermost closing bracket, so that one ")" is left over at the end, which
// ends the evaluation before "+2".
TEST(rules, a_refused_bracket_is_an_operand_of_nan)
{
    const std::string million(1'000'000, '(');
    const std::string closed(1'000'000, ')');
    expect_rules({whole(million + "1" + closed + "+2", 3),
                  {million + "(1", nan, 1'000'002, at_end, true},
                  {million + "(1" + closed + "+2", nan, 2'000'001, at_character, true}});
}

constexpr std::size_t buffer_sizes[] = {
    text_input::smallest_buffer, memory_buffer_size, text_input::file_buffer_size};

TEST(buffer_borders, long_expressions_give_the_literal_value)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = seeded_flat_expression(100'000, seed);
        const std::uint64_t expected = bits(reference_value(text));
        for (std::size_t buffer : buffer_sizes)
            for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, buffer})
                EXPECT_EQ(bits(streamed(text, buffer, piece)), expected)
                    << "seed " << seed << ", buffer of " << buffer << ", pieces of " << piece;
    }
}

// Every number of the expression starting, ending and cut at every place of
// a refill.
TEST(buffer_borders, numbers_at_every_place_of_a_refill)
{
    const std::string text = seeded_flat_expression(6'000, 11);
    for (std::size_t shift = 0; shift < text_input::smallest_buffer; ++shift) {
        const std::string bytes = std::string(shift, '+') + text;
        EXPECT_EQ(bits(streamed(bytes, text_input::smallest_buffer, text_input::smallest_buffer)),
                  bits(unbroken(bytes)))
            << "shifted by " << shift;
    }
}

// An expression that ends at a 0x1A, a line end or a stray character as the
// last byte a read gives, or the first of the next, right after an operator
// or an opening bracket: where the next read is never needed, and where a
// reader that looked past its bytes would take what an earlier read left
// in the buffer. Around the first two refills of each buffer, read as a
// file gives its bytes: as many as fit.
TEST(buffer_borders, an_expression_that_ends_where_a_read_ends)
{
    const std::string_view enders[] = {"\x1a", "\r\n", "\n", "\r", "x", "\x1a\x1a"};
    for (std::size_t buffer : buffer_sizes) {
        const std::size_t payload = buffer - text_input::lookahead;
        std::string filler;
        while (filler.size() < 2 * payload + 8) filler += "1-1+12.5-12.5+";
        for (std::size_t border : {payload, 2 * payload - 1})
            for (std::size_t length = border - 3; length <= border + 2; ++length)
                for (char op : std::string_view("+-*/(")) {
                    for (std::string_view ender : enders) {
                        std::string bytes = filler.substr(0, length - 1) + op;
                        bytes.append(ender);
                        bytes += "999+(8";
                        EXPECT_EQ(bits(streamed(bytes, buffer, buffer)), bits(unbroken(bytes)))
                            << "buffer of " << buffer << ", " << op << " at " << length - 1
                            << ", then byte " << int(ender[0]);
                    }
                }
    }
}

// CR LF, a lone CR and 0x1A right after an operator, near the ends of small
// reads: where a number would start, the text-mode reading takes other
// characters, and nothing after a 0x1A counts.
TEST(buffer_borders, text_mode_bytes_after_operators)
{
    const std::string text = seeded_flat_expression(20'000, 5);
    const std::string_view insertions[] = {"\r\n", "\r", "\x1a", "\r\x1a", "\r\r\n"};
    for (std::string_view insertion : insertions)
        for (std::size_t edge = 4 * 256; edge < 6 * 256; edge += 7) {
            std::string bytes = text;
            const std::size_t after = bytes.find_first_of("+-*/(", edge) + 1;
            bytes.insert(after, insertion);
            EXPECT_EQ(bits(streamed(bytes, text_input::smallest_buffer, 256)),
                      bits(reference_value(bytes)))
                << "after byte " << after;
        }
}

// Deep input is read once, however deep and however long, and gives the
// literal value wherever the buffer is refilled, across the levels the
// evaluation keeps in itself and those it keeps on the heap.
TEST(buffer_borders, deep_input_is_read_once_and_gives_the_literal_value)
{
    for (std::size_t flat : {std::size_t{1'000}, std::size_t{600'000}})
        for (int depth : {63, 64, 65, 200, 2000, 100'000}) {
            const std::string text = seeded_flat_expression(flat, 3) + "+" +
                                     std::string(depth, '(') + "2" + std::string(depth, ')');
            pieces source(text, text_input::file_buffer_size);
            EXPECT_EQ(bits(streamed(source, text_input::file_buffer_size)), bits(unbroken(text)))
                << text.size() << " bytes, " << depth << " deep";
            EXPECT_EQ(source.given, text.size()) << text.size() << " bytes, " << depth << " deep";
        }
    // The reference recurses once a bracket, on the test's own stack.
    for (int depth : {200, 2000}) {
        const std::string text =
            std::string(depth, '(') + seeded_flat_expression(50'000, 3) + std::string(depth, ')');
        EXPECT_EQ(bits(streamed(text, text_input::smallest_buffer, 1000)),
                  bits(reference_value(text)))
            << depth << " deep";
    }
    std::string levels;
    for (int i = 0; i < 70'000; ++i) levels += i % 3 ? "(1.5*" : "(0.25+";
    const std::string text = levels + seeded_flat_expression(50'000, 3) + std::string(70'000, ')');
    EXPECT_EQ(bits(streamed(text, text_input::smallest_buffer, 1000)), bits(unbroken(text)));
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
        const std::size_t piece =
            std::min({size, until - next, static_cast<std::size_t>(1 + random() % 300)});
        bytes.copy(into, piece, next);
        next += piece;
        return piece;
    }

private:
    std::string_view bytes;
    std::size_t first_end;
    unsigned seed;
    std::mt19937 random{seed};
    std::size_t next = 0;
    bool ended_once = false;
};

TEST(buffer_borders, a_file_ends_at_its_first_read_of_nothing)
{
    const std::string text = seeded_flat_expression(30'000, 9);
    for (std::size_t first_end : {text.size() / 2, std::size_t{1000}, std::size_t{100}}) {
        growing_file file(text, first_end, 1);
        EXPECT_EQ(bits(streamed(file, text_input::smallest_buffer)),
                  bits(unbroken(std::string_view(text).substr(0, first_end))))
            << "ended first after " << first_end << " bytes";
    }
}

// A pipe may wait for more forever: it is read no further than the
// expression goes.
TEST(buffer_borders, a_pipe_is_read_no_further_than_the_expression_goes)
{
    const std::string text =
        seeded_flat_expression(50'000, 4) + "x" + seeded_flat_expression(300, 6);
    pieces pipe(text, 4096);
    EXPECT_EQ(bits(streamed(pipe, text_input::smallest_buffer)), bits(unbroken(text)));
    EXPECT_FALSE(pipe.read_at_the_end);
}

// A pipe whose writer has sent an expression and the character that ends it,
// and then waits, is not asked for more, in whatever pieces it sent them:
// no scanner looks past that character.
TEST(buffer_borders, a_pipe_that_has_sent_the_end_of_the_expression_is_not_waited_for)
{
    const std::string sent[] = {"2+3\n",
                                "2+3\r\n",
                                "2+3 abc",
                                "(1\n+2)*2\n",
                                "(((2)))\n",
                                "2*(3+4)a",
                                "1.25 * 4x",
                                "1/0\n",
                                "12345678901234567890\n",
                                "3.1415926535897932384626\n",
                                "1.5.7 8\t",
                                "2+" + std::string(200, ' ') + "3\n",
                                seeded_flat_expression(5'000, 8) + "\n"};
    for (const std::string& bytes : sent)
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}}) {
            pieces pipe(bytes, piece);
            EXPECT_EQ(bits(streamed(pipe, text_input::smallest_buffer)), bits(unbroken(bytes)))
                << bytes.substr(0, 40) << ", pieces of " << piece;
            EXPECT_FALSE(pipe.read_at_the_end) << bytes.substr(0, 40) << ", pieces of " << piece;
        }
}

}  // namespace
