#include "grammar.h"

#include "arithmetic/extended.h"
#include "nesting.h"
#include "number.h"

namespace evaluate::detail
{

// One function per rule, each passed the state of the evaluation: the input,
// read with the two operations of the original's stream, take a character
// and put back the one just taken; and the nesting budget. One pointer, so
// that a bracket's chain of frames is as small as it can be.
namespace
{

struct parse_state {
    text_input in;
    nesting_budget nesting;
};

double expr(parse_state& p);

// operand: "(" expr <any character> | number
// The character after the bracketed expression is taken for the closing
// bracket, whatever it is. Kept out of factor, where it would add to the
// frame that every open bracket keeps.
[[gnu::noinline]] double skobki(parse_state& p)
{
    signed char c = p.in.get();
    if (c != '(') {
        p.in.unget();
        return number(p.in);
    }
    if (!p.nesting.enter())
        return default_nan;
    double v = expr(p);
    p.in.get();
    p.nesting.leave();
    return v;
}

// term: operand { ("*" | "/") operand }
double factor(parse_state& p)
{
    double v = skobki(p);
    for (;;) {
        signed char c = p.in.get();
        if (c == '*') {
            v = product(v, skobki(p));
        } else if (c == '/') {
            v = quotient(v, skobki(p));
        } else {
            p.in.unget();
            return v;
        }
    }
}

// expression: term { ("+" | "-") term }
double expr(parse_state& p)
{
    double v = factor(p);
    for (;;) {
        signed char c = p.in.get();
        if (c == '+') {
            v = sum(v, factor(p));
        } else if (c == '-') {
            v = difference(v, factor(p));
        } else {
            p.in.unget();
            return v;
        }
    }
}

}  // namespace

evaluation evaluate_expression(byte_source& source,
                               std::span<char> buffer,
                               const stack_extent& stack)
{
    const extended_mode mode;
    parse_state p{text_input(source, buffer), nesting_budget(stack)};
    const double value = expr(p);
    return {value, p.nesting.stack_ran_short()};
}

}  // namespace evaluate::detail
