// Evaluates the arithmetic expression in "input.txt" and writes its value to
// "output.txt" as one line in a fixed scientific notation: "2+3*4" gives
// "1.40000000000000E+0001". It reports nothing and always exits with 0.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/deep_stack.h"
#include "platform/extended.h"
#include "platform/memory_cap.h"
#include "platform/scientific.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scanning.h"

text_input cin("input.txt");
text_output cout("output.txt");

double expr();

// value <- value * multiplier + digit / divisor for each digit, where the
// multiplier is 10 before the first point and 1 after it, and the divisor is
// multiplied by 10 before each character taken after the point. Each phase
// below computes exactly that, in the cheapest way that gives the same bits.
// Out of line, so that plain numbers pay nothing for it.
[[gnu::noinline]] double number_in_phases()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // Before the point a space changes nothing, and a long run of them is
    // taken a word at a time.
    skip_spaces(cin);

    // Up to 2^53, value * 10 + digit is exact: an integer holds the value
    // until a double would have to round it.
    constexpr std::uint64_t exact_limit = std::uint64_t{1} << 53;
    std::uint64_t whole = 0;
    cin.take_while([&](signed char c) {
        if (c == ' ')
            return true;
        if (!is_digit(c) || whole > exact_limit)
            return false;
        whole = whole * 10 + (c - '0');
        return true;
    });

    // Beyond it the product and the sum are extended and rounded once, to
    // double. An infinite value stays infinite whatever follows.
    double value = static_cast<double>(whole);
    cin.take_while([&](signed char c) {
        if (c == ' ')
            return true;
        if (!is_digit(c) || value == infinity)
            return false;
        value = extended(value) * 10.0 + extended(c - '0');
        return true;
    });
    if (value == infinity) {
        skip_number(cin);
        return value;
    }

    signed char c = cin.get();
    if (c != '.') {
        cin.unget();
        return value;
    }

    // After the point the multiplier is 1, and a zero digit adds nothing.
    // From an integer part in [1, 2^53) on, the steps of its binade give the
    // value's significand, until the sum would leave the binade.
    std::size_t place = 1;
    if (whole >= 1 && whole < exact_limit) {
        int e = std::bit_width(whole) - 1;
        std::uint64_t m = whole << (52 - e);
        const binade_steps& steps = steps_in_binade(e);
        cin.take_while([&](signed char c) {
            if (!in_number(c) || place == step_places)
                return false;
            if (is_digit(c)) {
                std::uint64_t next = step(m, steps[place][c - '0']);
                if (next >> 53)
                    return false;
                m = next;
            }
            ++place;
            return true;
        });
        value = with_binade(m, e);
    }
    cin.take_while([&](signed char c) {
        if (!in_number(c) || value >= settled[place])
            return false;
        if (c > '0' && c <= '9')
            value = extended(value) + extended(c - '0') / divisors[place];
        ++place;
        return true;
    });
    skip_number(cin);
    return value;
}

// number: { digit | "." | " " }
double number()
{
    double plain = plain_number(cin);
    return plain >= 0 ? plain : number_in_phases();
}

// Brackets open at once: a million, or as many as the evaluator's stack and
// the memory the process may still take have room for, where the system
// grants less. One more gets the result of an invalid operation instead of a
// deeper stack.
constexpr std::size_t max_open_brackets = 1000000;
std::size_t open_brackets;
std::size_t open_bracket_limit;
bool raise_bracket_limit();

// operand: "(" expr <any character> | number
// The character after the bracketed expression is taken for the closing
// bracket, whatever it is.
double skobki()
{
    signed char c = cin.get();
    if (c != '(') {
        cin.unget();
        return number();
    }
    if (open_brackets == open_bracket_limit && !raise_bracket_limit())
        return default_nan;
    ++open_brackets;
    double v = expr();
    cin.get();
    --open_brackets;
    return v;
}

// term: operand { ("*" | "/") operand }
double factor()
{
    double v = skobki();
    for (;;) {
        signed char c = cin.get();
        if (c == '*') {
            v = product(v, skobki());
        } else if (c == '/') {
            v = quotient(v, skobki());
        } else {
            cin.unget();
            return v;
        }
    }
}

// expression: term { ("+" | "-") term }
double expr()
{
    double v = factor();
    for (;;) {
        signed char c = cin.get();
        if (c == '+') {
            v = sum(v, factor());
        } else if (c == '-') {
            v = difference(v, factor());
        } else {
            cin.unget();
            return v;
        }
    }
}

// Each open bracket costs one chain of skobki, expr and factor frames: well
// under 1 KiB even in a sanitizer build.
constexpr std::size_t stack_per_bracket = 1024;

// Up to this nesting the brackets take about a megabyte of stack, which any
// memory cap the program could start under leaves room for.
constexpr std::size_t shallow_nesting = 10000;

// Kept free under a memory cap for what grows besides the brackets' frames:
// the large page the stack reaches last, and the calls made at the deepest
// bracket.
constexpr std::uint64_t memory_margin = std::uint64_t{4} << 20;

std::uintptr_t stack_start;
std::size_t stack_bracket_limit;
bool bracket_limit_raised;

// The limit starts at the shallow nesting, or lower where the stack is small.
// Reached, it is raised once, as far as the stack and the memory left under a
// cap allow. A bracket costs the stack that those open have taken on average,
// and an eighth more: a sanitizer's shadow of that stack, and page tables.
[[gnu::cold]] [[gnu::noinline]] bool raise_bracket_limit()
{
    if (bracket_limit_raised || open_brackets == stack_bracket_limit)
        return false;
    bracket_limit_raised = true;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uint64_t per_bracket = (stack_start - here) / open_brackets;
    per_bracket += per_bracket / 8;
    const std::uint64_t left = memory_left_under_cap();
    const std::uint64_t more = left > memory_margin ? (left - memory_margin) / per_bracket : 0;
    open_bracket_limit =
        open_brackets + std::min<std::uint64_t>(more, stack_bracket_limit - open_brackets);
    return open_brackets < open_bracket_limit;
}

// The whole evaluation, on a stack of stack_bytes bytes.
double evaluate(std::size_t stack_bytes)
{
    stack_start = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    stack_bracket_limit = std::min(max_open_brackets, stack_bytes / stack_per_bracket);
    open_bracket_limit = std::min(stack_bracket_limit, shallow_nesting);
    bracket_limit_raised = false;
    return expr();
}

// Writes "1.400000e+001" as "1.40000000000000E+0001": a fourth exponent digit
// and eight zeros that carry no precision.
int main()
{
    double value = call_on_stack((max_open_brackets + 1) * stack_per_bracket, evaluate);
    std::string line = scientific(value);
    line.insert(line.length() - 3, 1, '0');
    line.insert(line.length() - 6, "00000000E");
    line.erase(line.length() - 6, 1);
    cout.write_line(line);
    return 0;
}
