#include "grammar.h"

#include "arithmetic/extended.h"
#include "nesting.h"
#include "number.h"

// One function per rule, each reading from `in` with the two operations of
// the original's stream, take a character and put back the one just taken,
// and passing the nesting budget on to the next.
namespace
{

double expr(text_input& in, nesting_budget& nesting);

// operand: "(" expr <any character> | number
// The character after the bracketed expression is taken for the closing
// bracket, whatever it is.
double skobki(text_input& in, nesting_budget& nesting)
{
    signed char c = in.get();
    if (c != '(') {
        in.unget();
        return number(in);
    }
    if (!nesting.enter())
        return default_nan;
    double v = expr(in, nesting);
    in.get();
    nesting.leave();
    return v;
}

// term: operand { ("*" | "/") operand }
double factor(text_input& in, nesting_budget& nesting)
{
    double v = skobki(in, nesting);
    for (;;) {
        signed char c = in.get();
        if (c == '*') {
            v = product(v, skobki(in, nesting));
        } else if (c == '/') {
            v = quotient(v, skobki(in, nesting));
        } else {
            in.unget();
            return v;
        }
    }
}

// expression: term { ("+" | "-") term }
double expr(text_input& in, nesting_budget& nesting)
{
    double v = factor(in, nesting);
    for (;;) {
        signed char c = in.get();
        if (c == '+') {
            v = sum(v, factor(in, nesting));
        } else if (c == '-') {
            v = difference(v, factor(in, nesting));
        } else {
            in.unget();
            return v;
        }
    }
}

}  // namespace

evaluation evaluate_expression(text_input& in, const stack_extent& stack)
{
    const extended_mode mode;
    nesting_budget nesting(stack);
    const double value = expr(in, nesting);
    return {value, nesting.stack_ran_short()};
}
