// reference_evaluator.h -- the plain reference evaluator, which every fast
// path must agree with.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Returns the value of the expression in an input file holding these bytes,
// found the slow and plain way: the bytes read in text mode one at a time,
// each number a character at a time, every step in soft_extended, no table
// and no fast path. Every fast path must agree with it, bit for bit, on
// every input.
double reference_value(std::string_view input);

// Returns the bytes as a 32-bit Windows text-mode stream gives them: nothing
// from the first 0x1A on, and CR LF as LF (a lone CR stays).
std::string in_text_mode(std::string_view bytes);

// Reads text one character at a time with a C stream's two operations: take
// a character (or -1 at the end, then always), and put back the one just
// taken, which does nothing once the end has been reached.
class literal_input
{
public:
    explicit literal_input(std::string text) : text(std::move(text)) {}

    int get()
    {
        if (next == text.size()) {
            ended = true;
            return -1;
        }
        return static_cast<unsigned char>(text[next++]);
    }

    void unget()
    {
        if (!ended)
            --next;
    }

    // Counts the characters taken.
    std::size_t position() const { return next; }

private:
    std::string text;
    std::size_t next = 0;
    bool ended = false;
};

// Reads a number: { digit | "." | " " }, every character as the rule takes it:
// value <- value * multiplier + digit / divisor, each product, quotient and
// sum in the software extended type and the sum rounded to a double.
double literal_number(literal_input& in);
