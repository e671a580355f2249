// Evaluates the arithmetic expression in "input.txt" and writes its value to
// "output.txt" as one line in a fixed scientific notation: "2+3*4" gives
// "1.40000000000000E+0001". It reports nothing and always exits with 0.

#include <cstddef>
#include <string>

#include "platform/deep_stack.h"
#include "platform/extended.h"
#include "platform/scientific.h"
#include "platform/text_input.h"
#include "platform/text_output.h"

text_input cin("input.txt");
text_output cout("output.txt");

double expr();

// number: { digit | "." | " " }
// Every character taken after the first point, whatever it is, moves the
// place of the next digit one decimal down.
double number()
{
    double value = 0;
    double multiplier = 10;
    double divisor = 1;
    bool fraction = false;
    for (;;) {
        if (fraction)
            divisor = extended(divisor) * 10.0;
        signed char c = cin.get();
        if (c >= '0' && c <= '9') {
            value = extended(value) * multiplier + extended(c - '0') / divisor;
        } else if (c == '.') {
            multiplier = 1;
            fraction = true;
        } else if (c != ' ') {
            cin.unget();
            return value;
        }
    }
}

// Brackets open at once. One more gets the result of an invalid operation
// instead of a deeper stack.
constexpr int max_open_brackets = 1000000;

// operand: "(" expr <any character> | number
// The character after the bracketed expression is taken for the closing
// bracket, whatever it is.
double skobki()
{
    static int open_brackets = 0;
    signed char c = cin.get();
    if (c != '(') {
        cin.unget();
        return number();
    }
    if (open_brackets == max_open_brackets)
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
            v = extended(v) * skobki();
        } else if (c == '/') {
            v = extended(v) / skobki();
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
            v = extended(v) + factor();
        } else if (c == '-') {
            v = extended(v) - factor();
        } else {
            cin.unget();
            return v;
        }
    }
}

// Each open bracket costs one chain of skobki, expr and factor frames: well
// under 1 KiB even in a sanitizer build.
constexpr std::size_t evaluator_stack_bytes = std::size_t{max_open_brackets + 1} * 1024;

// Writes "1.400000e+001" as "1.40000000000000E+0001": a fourth exponent digit
// and eight zeros that carry no precision.
int main()
{
    double value = call_on_stack(evaluator_stack_bytes, expr);
    std::string line = scientific(value);
    line.insert(line.length() - 3, "0");
    line.insert(line.length() - 6, "00000000E");
    line.erase(line.length() - 6, 1);
    cout.write_line(line);
    return 0;
}
