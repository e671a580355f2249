// reference_evaluator.cpp -- the plain reference evaluator: the grammar and
// the number rule, one character at a time, every step in soft_extended.

#include "reference_evaluator.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "arithmetic/soft_extended.h"
#include "operations.h"

using namespace evaluate::detail;

// A carriage return is dropped only when a line feed is the very next byte, and the result is not
// scanned again: CR CR LF becomes CR LF, and a CR that is the last byte stays.
std::string in_text_mode(std::string_view bytes)
{
    // Cut first, so a CR just before the 0x1A counts as a lone one. With no 0x1A, find gives npos
    // and substr keeps everything.
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

namespace
{

// Computes a op b in extended precision and rounds it to a double.
double step(operation op, double a, double b)
{
    // Rounding to double after every operation is part of the result; carrying the extended value
    // into the next step would change the last bits.
    return static_cast<double>(apply(op, soft_extended(a), soft_extended(b)));
}

class reference
{
public:
    explicit reference(std::string_view input) : in(in_text_mode(input)) {}

    // expression: term { ("+" | "-") term }
    double expression()
    {
        double v = term();
        for (;;) {
            const signed char c = get();
            if (c == '+') {
                v = step(operation::add, v, term());
            } else if (c == '-') {
                v = step(operation::subtract, v, term());
            } else {
                // Put back for the caller: a bracket takes this character as its closing one.
                unget();
                return v;
            }
        }
    }

private:
    // The most brackets open at once; one more is an invalid operation.
    static constexpr std::size_t max_open_brackets = 1000000;

    // term: skobki { ("*" | "/") skobki }
    double term()
    {
        double v = skobki();
        for (;;) {
            const signed char c = get();
            if (c == '*') {
                v = step(operation::multiply, v, skobki());
            } else if (c == '/') {
                v = step(operation::divide, v, skobki());
            } else {
                unget();
                return v;
            }
        }
    }

    // skobki: "(" expression <any character> | number
    double skobki()
    {
        const signed char c = get();
        if (c != '(') {
            unget();
            return number();
        }
        if (open == max_open_brackets)
            return std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
        ++open;
        // Whatever stops the expression closes the bracket, even the end of the input: "(2a*3"
        // gives 6.
        const double v = expression();
        get();
        --open;
        return v;
    }

    double number() { return literal_number(in); }

    int get() { return in.get(); }
    void unget() { in.unget(); }

    literal_input in;
    std::size_t open = 0;
};

}  // namespace

double literal_number(literal_input& in)
{
    // For "12.5" the value goes 1, 12, then 12 * 1 + 5 / 10 = 12.5. With no digit at all the
    // number is 0.
    double value = 0;
    double multiplier = 10;
    double divisor = 1;
    bool fraction = false;
    for (;;) {
        // Runs before each character after the first point, so spaces and further points also use
        // up a place: "1. 5" is 1.05 and "1.2.3" is 1.203.
        if (fraction)
            divisor = static_cast<double>(soft_extended(divisor) * soft_extended(10.0));
        const signed char c = static_cast<signed char>(in.get());
        if (c >= '0' && c <= '9') {
            value = static_cast<double>(soft_extended(value) * soft_extended(multiplier) +
                                        soft_extended(c - '0') / soft_extended(divisor));
        } else if (c == '.') {
            multiplier = 1;
            fraction = true;
        } else if (c != ' ') {
            in.unget();
            return value;
        }
    }
}

double reference_value(std::string_view input)
{
    // Text after the end of the expression is ignored: "1)2" gives 1.
    return reference(input).expression();
}
