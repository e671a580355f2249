// grammar.cpp -- the expression's rules as one loop over the input, with the
// open brackets on a stack of the evaluation's own.

#include "grammar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "arithmetic/extended.h"
#include "nesting.h"
#include "number.h"

// The rules, as the input meets them:
//
//   expression: term { ("+" | "-") term }
//   term:       operand { ("*" | "/") operand }
//   operand:    "(" expression <any character> | number
//
// Each level of brackets keeps the running values of its expression: the
// terms so far (total), the term being read (term), the operator that will
// join term to total (joins) and the one that will join the next operand to
// term (op). The loop is in one of two states:
//
//   OPERAND  an operand is due. "(" opens a bracket: the level is pushed
//            and a fresh expression starts, in OPERAND again; a refused
//            bracket is an operand of NaN. Anything else is read as a number.
//            Either way -> COMBINE with the operand.
//   COMBINE  the operand joins its level by op: "*" and "/" into the term,
//            "+" and "-" (and the first operand) end the term before it.
//            Then an operator is due: one of "+-*/" is taken as the next op
//            -> OPERAND. Anything else ends the expression at this level:
//            outside brackets the evaluation ends there, with that
//            character left; inside, the next character, whatever it is,
//            is taken as the closing bracket, the level is popped, and the
//            bracket's value is its operand -> COMBINE.
//
// These are the steps, in the order, of the rules written as recursive
// functions, one call per bracket; only where they keep their values
// differs. A number and an operator with no bracket go round COMBINE and
// OPERAND without leaving the inner loop.

namespace evaluate::detail
{

namespace
{

// The plain evaluations trace nothing, in no bytes and no instructions;
// traced ones tell an expression_trace what brackets and operands they met.
struct no_trace {
    void bracket(std::uint64_t) {}
    void number(std::uint64_t, const char*) {}
    void opened(std::size_t) {}
    void closed(std::uint64_t, int, std::uint64_t) {}
    void refused(std::uint64_t) {}
};

struct to_trace {
    expression_trace& trace;
    // Where the last closing bracket was taken, the byte after it, and what
    // took it.
    std::uint64_t last_closed_at = expression_trace::nowhere;
    std::uint64_t last_closed_end = expression_trace::nowhere;
    int last_closed_by = expression_trace::no_character;

    void bracket(std::uint64_t at)
    {
        trace.last_operand_at = at;
        trace.last_operand_is_number = false;
        trace.last_operand_is_empty = false;
    }
    // Tells an operand with no digit from the characters the number rule
    // will take, digits, points and spaces, from `start` on within the
    // lookahead; one that runs on past it is not told empty.
    void number(std::uint64_t at, const char* start)
    {
        trace.last_operand_at = at;
        trace.last_operand_is_number = true;
        std::size_t i = 0;
        while (i < text_input::lookahead - 1 && (start[i] == ' ' || start[i] == '.')) ++i;
        const bool empty = i < text_input::lookahead - 1 && !(start[i] >= '0' && start[i] <= '9');
        trace.last_operand_is_empty = empty;
        if (!empty)
            return;
        if (trace.empty_operand_count < expression_trace::kept)
            trace.empty_operands[trace.empty_operand_count] = at;
        ++trace.empty_operand_count;
    }
    void opened(std::size_t open) { trace.deepest = std::max(trace.deepest, open); }
    void closed(std::uint64_t at, int character, std::uint64_t end)
    {
        const bool after_a_closing = last_closed_end == at;
        const expression_trace::stand_in stand_in{
            at,
            character,
            after_a_closing ? last_closed_at : expression_trace::nowhere,
            after_a_closing ? last_closed_by : expression_trace::no_character};
        last_closed_at = at;
        last_closed_end = end;
        last_closed_by = character;
        if (character == ')')
            return;
        if (character == text_input::end_of_file) {
            ++trace.closed_by_end;
            return;
        }
        if (trace.stand_in_count < expression_trace::kept)
            trace.stand_ins[trace.stand_in_count] = stand_in;
        ++trace.stand_in_count;
    }
    void refused(std::uint64_t at)
    {
        if (trace.refused_at == expression_trace::nowhere)
            trace.refused_at = at;
    }
};

// Classifies a byte as read for the rules that go on after an operand. The
// bytes that get() may read otherwise than as they are (the zero after the
// buffered end, a CR, 0x1A) end the rules too, but are left to get(); their
// mark lies outside the operators' bits, so that one test finds every end.
// no_operator is also the op before an expression's first operand, which,
// like "+" and "-", starts a term.
enum operator_kind : std::uint8_t {
    no_operator,
    times,
    divided_by,
    plus,
    minus,
    operators = 0x7F,
    through_get = 0x80
};

constexpr std::array<operator_kind, 256> operator_kinds = [] {
    std::array<operator_kind, 256> kinds{};
    kinds['*'] = times;
    kinds['/'] = divided_by;
    kinds['+'] = plus;
    kinds['-'] = minus;
    for (unsigned char c : {'\0', '\r', '\x1A'}) kinds[c] = through_get;
    return kinds;
}();

// Keeps a level's two operators in the one byte the bracket stack holds.
constexpr std::uint8_t packed(operator_kind joins, operator_kind op)
{
    return static_cast<std::uint8_t>(joins << 4 | op);
}

// Joins term to the terms so far as joins says; returns term itself where it
// is the first.
double with_term(double total, double term, operator_kind joins)
{
    return joins == no_operator ? term : sum_or_difference(total, term, joins == minus);
}

// Says what ended the expression outside brackets and where, the character
// that did having been left in the input: `ender` is its mark, and `c` what
// get() gave for one that only get() reads. The end of the input and a 0x1A
// both read as the end of file; a 0x1A counts as taken, so it lies one
// before the position, and a CR LF read as one line end begins one before it.
expression_end ended(double value,
                     const text_input& in,
                     const char* left,
                     operator_kind ender,
                     int c,
                     bool nesting_limit)
{
    const std::uint64_t at = in.position();
    if (ender != through_get)
        return {value, at, *left == '\n' ? ending::line_end : ending::character, nesting_limit};
    if (c == text_input::end_of_file)
        return in.ended_by_end_of_file_byte()
                   ? expression_end{value, at - 1, ending::end_of_file, nesting_limit}
                   : expression_end{value, at, ending::end_of_input, nesting_limit};
    if (c == '\n')
        return {value, at - 1, ending::line_end, nesting_limit};
    return {value, at, ending::character, nesting_limit};
}

// Reads an expression, OPERAND and COMBINE as above. The hot path, an
// operator and a number, stays in the inner loop: number_at is inlined, and
// the bracket stack is touched only at brackets. No x87 step waits for the
// next operand's reading, nor it for a step, so the processor overlaps the
// two. Where the caller wants the value alone (tells_end false), what ended
// the expression outside brackets is not read: no character that get()
// gives in place of a byte is an operator, so the value is known.
template <bool tells_end, class Trace>
expression_end expression(text_input& in, Trace trace)
{
    const extended_mode mode;
    open_brackets brackets;
    double total = 0;
    double term = 0;
    operator_kind joins = no_operator;
    operator_kind op = no_operator;
    // The place in the input, kept here rather than in `in` between
    // operators and numbers: `in` takes up to it where anything else is read.
    const char* at = in.peek();
    for (;;) {
        // OPERAND: at shows the next character, within a lookahead that
        // peek() has shown. Looks at the byte as read: "(" is no text-mode
        // byte, and past the end peek() shows a zero.
        double operand;
        if (*at == '(') {
            in.take_to(at);
            const std::uint64_t opened_at = in.position();
            trace.bracket(opened_at);
            in.skip(1);
            if (brackets.push(total, term, packed(joins, op))) {
                trace.opened(brackets.depth());
                total = term = 0;
                joins = op = no_operator;
                at = in.peek();
                continue;
            }
            // Reads on past a refused bracket, as past any operand.
            trace.refused(opened_at);
            operand = default_nan;
            ++at;
        } else {
            trace.number(in.position_at(at), at);
            operand = number_at(in, at);
        }
        for (;;) {
            // COMBINE: the operand joins its level.
            switch (op) {
                case times:
                    term = product(term, operand);
                    break;
                case divided_by:
                    term = quotient(term, operand);
                    break;
                default:
                    total = with_term(total, term, joins);
                    term = operand;
                    joins = op;
            }
            // Looks at the operator and the operand after it in one lookahead.
            if (!in.shows_lookahead_at(at)) {
                in.take_to(at);
                at = in.peek();
            }
            const operator_kind next = operator_kinds[static_cast<unsigned char>(*at)];
            if (next & operators) {
                op = next;
                ++at;
                // Stays in this loop for a number, the hot path.
                if (*at == '(')
                    break;
                trace.number(in.position_at(at), at);
                operand = number_at(in, at);
                continue;
            }
            in.take_to(at);
            const double value = with_term(total, term, joins);
            if (brackets.depth() == 0) {
                if constexpr (!tells_end)
                    return {value, 0, ending::character, false};
                int c = 0;
                if (next == through_get) {
                    c = in.get();
                    in.unget();
                }
                return ended(value, in, at, next, c, brackets.limit_reached());
            }
            // Takes the next character as the closing bracket, whatever it is.
            const std::uint64_t closed_at = in.position();
            const int closer = in.get();
            trace.closed(closed_at, closer, in.position());
            std::uint8_t operators;
            brackets.pop(total, term, operators);
            joins = static_cast<operator_kind>(operators >> 4);
            op = static_cast<operator_kind>(operators & 0xF);
            operand = value;
            at = in.next_character();
        }
    }
}

}  // namespace

expression_end evaluate_to_end(byte_source& source, std::span<char> buffer)
{
    text_input in(source, buffer);
    return expression<true>(in, no_trace{});
}

expression_end evaluate_to_end(std::string_view bytes, std::span<char> buffer)
{
    text_input in(bytes, buffer);
    return expression<true>(in, no_trace{});
}

expression_end evaluate_traced(byte_source& source, std::span<char> buffer, expression_trace& trace)
{
    text_input in(source, buffer);
    return expression<true>(in, to_trace{trace});
}

double evaluate_expression(byte_source& source, std::span<char> buffer)
{
    text_input in(source, buffer);
    return expression<false>(in, no_trace{}).value;
}

double evaluate_expression(std::string_view bytes, std::span<char> buffer)
{
    text_input in(bytes, buffer);
    return expression<false>(in, no_trace{}).value;
}

}  // namespace evaluate::detail
