// grammar.cpp -- the expression's rules as functions, and where an
// evaluation runs: on the caller's stack or on a deep one.

#include "grammar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "arithmetic/extended.h"
#include "nesting.h"
#include "number.h"

namespace evaluate::detail
{

// Passes each rule one pointer, to the input (read as a C stream is: take a
// character, put back the one just taken), the nesting budget and the trace,
// so that a bracket's frame is as small as it can be. The plain evaluations
// trace nothing, in no bytes and no instructions; traced ones tell an
// expression_trace what brackets and operands they met.
namespace
{

struct no_trace {
    void restart() {}
    void operand(std::uint64_t, bool) {}
    void opened(std::size_t) {}
    void closed(std::uint64_t, int) {}
    void refused(std::uint64_t) {}
};

struct to_trace {
    expression_trace& trace;

    void restart() { trace = {}; }
    void operand(std::uint64_t at, bool number)
    {
        trace.last_operand_at = at;
        trace.last_operand_is_number = number;
    }
    void opened(std::size_t open) { trace.deepest = std::max(trace.deepest, open); }
    void closed(std::uint64_t at, int character)
    {
        if (character == ')')
            return;
        if (character == text_input::end_of_file) {
            ++trace.closed_by_end;
            return;
        }
        if (trace.stand_ins.size() < expression_trace::stand_ins_kept)
            trace.stand_ins.push_back({at, character});
        ++trace.stand_in_count;
    }
    void refused(std::uint64_t at)
    {
        if (trace.refused_at == expression_trace::nowhere)
            trace.refused_at = at;
    }
};

// Built in place from its parts, so that nothing of it is zeroed first.
template <class Trace>
struct parse_state {
    template <class Start>
    parse_state(const Start& start, const nesting_budget& nesting, Trace trace)
        : in(start()), nesting(nesting), trace(trace)
    {
    }

    text_input in;
    nesting_budget nesting;
    [[no_unique_address]] Trace trace;
};

template <class State>
double expr(State& p);

// Returns the result of an invalid operation for a bracket beyond the budget.
// Where only the stack was short, stops reading: the evaluation starts over
// on a larger stack.
template <class State>
[[gnu::cold]] [[gnu::noinline]] double beyond_the_limit(State& p)
{
    if (p.nesting.stack_ran_short())
        p.in.stop();
    return default_nan;
}

// Each open bracket keeps the frames of the calls that led into it. So a
// rule makes its first call, the one that may go deeper, with nothing to
// keep but the state, and hands the value to the rest of the rule in a tail
// call: one small frame of `bracket` and one of `expr` per bracket.

// Takes the character after a bracketed expression as the closing bracket,
// whatever it is.
template <class State>
[[gnu::noinline]] double closing_bracket(State& p, double v)
{
    const std::uint64_t at = p.in.position();
    p.trace.closed(at, p.in.get());
    p.nesting.leave();
    return v;
}

// Reads "(" expr <any character>, the "(" seen but not yet taken. Out of
// line, so that a plain number costs one call.
template <class State>
[[gnu::noinline]] double bracket(State& p)
{
    const std::uint64_t at = p.in.position();
    p.trace.operand(at, false);
    p.in.skip(1);
    if (!p.nesting.enter()) {
        p.trace.refused(at);
        return beyond_the_limit(p);
    }
    p.trace.opened(p.nesting.depth());
    return closing_bracket(p, expr(p));
}

// Reads an operand: "(" expr <any character> | number, from next, the next
// character of the input, within a lookahead that peek() has shown. Looks at
// the byte as read: "(" is no text-mode byte, and past the end peek() shows
// a zero.
template <class State>
double operand_at(State& p, const char* next)
{
    if (*next == '(')
        return bracket(p);
    p.trace.operand(p.in.position(), true);
    return number_at(p.in, next);
}

template <class State>
double skobki(State& p)
{
    return operand_at(p, p.in.peek());
}

// Classifies a byte as read for the rules that go on after an operand. The
// bytes that get() may read otherwise than as they are (the zero after the
// buffered end, a CR, 0x1A) end the rules too, but are left to get(); their
// mark lies outside the operators' bits, so that one test finds every end.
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

// Joins term to the terms so far as joins says; returns term itself where it
// is the first.
double with_term(double total, double term, operator_kind joins)
{
    return joins == no_operator ? term : sum_or_difference(total, term, joins == minus);
}

// Reads the rest of an expression after its first operand, the loops of
// both rules in one: each operand multiplies or divides the term being read,
// or starts the next term, and the term it ends is added to or subtracted
// from the terms before it. Same steps, same order as one loop per rule,
// without a return at each term's end. No x87 step waits for the next
// operand's reading, nor it for a step, so the processor overlaps the two.
template <class State>
[[gnu::noinline]] double more_operands(State& p, double first)
{
    double total = 0;
    double term = first;
    operator_kind joins = no_operator;
    for (;;) {
        // Looks at the operator and the operand after it in one lookahead.
        const char* at = p.in.peek();
        const operator_kind op = operator_kinds[static_cast<unsigned char>(*at)];
        if (!(op & operators)) {
            if (op == through_get) {
                p.in.get();
                p.in.unget();
            }
            return with_term(total, term, joins);
        }
        p.in.skip(1);
        const double operand = operand_at(p, at + 1);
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
    }
}

// Reads an expression:
//   expression: term { ("+" | "-") term }
//   term: operand { ("*" | "/") operand }
template <class State>
double expr(State& p)
{
    return more_operands(p, skobki(p));
}

// Bounds the caller's stack an evaluation may take for its brackets: at the
// budget's cost per bracket, over a hundred open at once, more than any
// hand-written expression has, within any thread's stack.
constexpr std::size_t callers_stack = 128 * 1024;

// Tries input up to this long on the caller's stack first: a restart on the
// deep stack repeats at most this much, about a millisecond's work.
constexpr std::uint64_t worth_a_second_try = 256 * 1024;

// Starts an evaluation's input at the first byte: a source through a buffer,
// or bytes copied into one. rewind() goes back to it, false where the source
// cannot.
struct source_start {
    byte_source& source;
    std::span<char> buffer;

    text_input operator()() const { return text_input(source, buffer); }
    bool rewind() const { return source.rewind(); }
};

struct bytes_start {
    std::string_view bytes;
    std::span<char> buffer;

    text_input operator()() const { return text_input(bytes, buffer); }
    static bool rewind() { return true; }
};

// Holds where an evaluation ended, and whether a bracket was refused for
// want of stack where a full one would have held it.
struct evaluation {
    expression_end end;
    bool stack_ran_short;
};

// Evaluates on stack; inlined, so that the caller's stack budget is folded
// into the code and what the caller does not ask for is never computed.
// Starts the trace afresh, as the input. may_start_over tells whether a
// stack that runs short sends the evaluation on to the deep one.
template <class Start, class Trace>
[[gnu::always_inline]] inline evaluation evaluate_on(const stack_extent& stack,
                                                     bool may_start_over,
                                                     const Start& start,
                                                     Trace trace)
{
    const extended_mode mode;
    trace.restart();
    parse_state<Trace> p(start, nesting_budget(stack, may_start_over), trace);
    const double value = expr(p);
    const bool stack_ran_short = p.nesting.stack_ran_short();
    return {{value, p.in.position(), p.in.has_ended(), p.nesting.limit_reached()}, stack_ran_short};
}

// Evaluates on the deep stack; out of line, so that a short call makes no
// room for it.
template <class Start, class Trace>
[[gnu::noinline]] expression_end evaluate_deep(const Start& start, Trace trace)
{
    expression_end end{};
    auto deep = [&start, &end, trace](const stack_extent& stack) {
        end = evaluate_on(stack, false, start, trace).end;
        return end.value;
    };
    call_on_stack(nesting_budget::full_stack, deep);
    return end;
}

// Tries short input on the caller's stack first, and again on the deep stack
// only where that ran short; sends long input to the deep stack at once.
// Inlined into each entry, so that one that wants the value alone pays for
// nothing else.
template <class Start, class Trace = no_trace>
[[gnu::always_inline]] inline expression_end evaluate(const Start& start,
                                                      bool long_input,
                                                      Trace trace = {})
{
    if (long_input)
        return evaluate_deep(start, trace);
    const evaluation shallow =
        evaluate_on(stack_extent::from_here(callers_stack), true, start, trace);
    if (!shallow.stack_ran_short || !start.rewind())
        return shallow.end;
    return evaluate_deep(start, trace);
}

}  // namespace

expression_end evaluate_to_end(byte_source& source, std::span<char> buffer)
{
    return evaluate(source_start{source, buffer}, source.may_hold_more_than(worth_a_second_try));
}

expression_end evaluate_to_end(std::string_view bytes, std::span<char> buffer)
{
    return evaluate(bytes_start{bytes, buffer}, bytes.size() > worth_a_second_try);
}

expression_end evaluate_traced(byte_source& source, std::span<char> buffer, expression_trace& trace)
{
    return evaluate(source_start{source, buffer},
                    source.may_hold_more_than(worth_a_second_try),
                    to_trace{trace});
}

double evaluate_expression(byte_source& source, std::span<char> buffer)
{
    return evaluate(source_start{source, buffer}, source.may_hold_more_than(worth_a_second_try))
        .value;
}

double evaluate_expression(std::string_view bytes, std::span<char> buffer)
{
    return evaluate(bytes_start{bytes, buffer}, bytes.size() > worth_a_second_try).value;
}

}  // namespace evaluate::detail
