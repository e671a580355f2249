// explanation.cpp -- an evaluation traced, and its end and value told in
// words, and in the one text that shows them.

#include "explanation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "evaluator/grammar.h"
#include "library/public_evaluation.h"
#include "runtime/scientific.h"

namespace evaluate::detail
{

namespace
{

// Reads a source and keeps the last bytes it gave: the evaluation stops
// reading at most a buffer beyond where the expression ended, so these hold
// the end and a screen's width before it. Keeps them in room it is given,
// of tail_room(largest read) bytes, so that explaining takes no memory but
// what the plain run takes too. Remembers the last byte other than a space
// that it let go, for telling an operand of spaces that began before them.
class kept_tail final : public byte_source
{
public:
    static constexpr std::uint64_t nowhere = expression_trace::nowhere;

    kept_tail(byte_source& source, std::span<char> room, std::size_t largest_read)
        : source(source), room(room), keep(largest_read + 4 * shown_width)
    {
        assert(room.size() >= tail_room(largest_read));
    }

    std::size_t read(char* into, std::size_t size) override
    {
        const std::size_t got = source.read(into, size);
        std::memcpy(room.data() + size_kept, into, got);
        size_kept += got;
        // Drops the front once a quarter more than needed is kept, so each
        // byte is moved four times at most.
        if (size_kept > keep + keep / 4) {
            const std::size_t dropped = size_kept - keep;
            const std::size_t other =
                std::string_view(room.data(), dropped).find_last_not_of(' ');
            if (other != std::string_view::npos)
                last_dropped_other = first + other;
            std::memmove(room.data(), room.data() + dropped, keep);
            size_kept = keep;
            first += dropped;
        }
        return got;
    }
    read_failure failure() const override { return source.failure(); }

    std::string_view bytes() const { return {room.data(), size_kept}; }
    std::uint64_t first_kept() const { return first; }
    // Returns where the last byte other than a space was among those let
    // go; nowhere where all were spaces.
    std::uint64_t last_other_let_go() const { return last_dropped_other; }

private:
    byte_source& source;
    std::span<char> room;
    std::size_t keep;
    std::size_t size_kept = 0;
    std::uint64_t first = 0;
    std::uint64_t last_dropped_other = nowhere;
};

std::string quoted(char c)
{
    return '"' + visible(std::string_view(&c, 1)) + '"';
}

std::string quoted(int character)
{
    return quoted(static_cast<char>(character));
}

std::string counted(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Tells why the input ended where reading it failed, in the system's words.
std::string failed_reading(const read_failure& failure)
{
    const std::string name = failure.name ? failure.name : "the input";
    const std::string why = " (" + error_text(failure.error) + ")";
    if (failure.at_opening)
        return name + " could not be opened" + why + ", so the program read it as empty";
    if (failure.after == 0)
        return name + " could not be read" + why + ", so the program read it as empty";
    return "reading " + name + " failed after " + counted(failure.after, "byte", "bytes") + why +
           ", so the program read it as ending there";
}

// Names a byte as a person counts: the first is byte 1.
std::string byte_number(std::uint64_t offset)
{
    return "byte " + std::to_string(offset + 1);
}

// The reasons an expression ended, in words: what the input's bytes kept
// around the end and the trace say.
class end_reasons
{
public:
    end_reasons(const kept_tail& tail, const expression_trace& trace)
        : bytes(tail.bytes()),
          first(tail.first_kept()),
          last_other_let_go(tail.last_other_let_go()),
          trace(trace)
    {
    }

    char at(std::uint64_t offset) const { return bytes[offset - first]; }

    // Tells why a character ended the expression, which can happen outside
    // brackets only: inside, any character after an operand closes one.
    std::string character_end(std::uint64_t length) const
    {
        const char c = at(length);
        if (length == 0 && starts_with_byte_order_mark())
            return "a byte-order mark: its first byte, " + quoted(c) +
                   ", starts no number and no bracket; save the file as plain ASCII";
        if (operand_due_at(length))
            return quoted(c) +
                   " where an operand was due: it starts no number and no bracket, "
                   "so the operand is empty, 0, and no rule takes " +
                   quoted(c);
        if (spaces_before_a_bracket_at(length))
            return "a space before a bracket: the space was read as an empty operand, 0, "
                   "and a bracket after an operand is no operator";
        if (c == '(')
            return "a bracket right after an operand: no operator joins them";
        if (c == ' ')
            return "a space after a bracket: only numbers take spaces, and a space is no "
                   "operator";
        if (c == '\r')
            return "a carriage return with no line feed after it, which is no line end: no rule "
                   "takes it";
        if (c == ')')
            return "\")\" with no bracket open to close";
        return quoted(c) + " after an operand: it is no operator, and no rule takes it";
    }

    // Tests whether character_end(length) tells of the last operand as empty.
    bool tells_of_the_last_operand(std::uint64_t length) const
    {
        return operand_due_at(length) || spaces_before_a_bracket_at(length);
    }

    // Tells the brackets the end of the input closed, after what ended it.
    std::string input_end(std::string what_ended) const
    {
        if (trace.closed_by_end == 1)
            what_ended += "; it closed the bracket still open";
        else if (trace.closed_by_end > 1)
            what_ended +=
                "; it closed the " + std::to_string(trace.closed_by_end) + " brackets still open";
        return what_ended;
    }

private:
    // The last operand, a number, begins where the expression ended: it took
    // nothing.
    bool operand_due_at(std::uint64_t length) const
    {
        return trace.last_operand_is_number && trace.last_operand_at == length;
    }

    // The last operand, a number of spaces alone, ended at a bracket.
    bool spaces_before_a_bracket_at(std::uint64_t length) const
    {
        return at(length) == '(' && trace.last_operand_is_number &&
               only_spaces(trace.last_operand_at, length);
    }

    bool starts_with_byte_order_mark() const
    {
        if (first != 0)
            return false;
        for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
            if (bytes.substr(0, mark.size()) == mark)
                return true;
        return false;
    }

    // Tests the bytes from `from` to `to` for spaces and nothing else, those
    // let go before the kept ones among them.
    bool only_spaces(std::uint64_t from, std::uint64_t to) const
    {
        if (from >= to)
            return false;
        if (from < first) {
            if (last_other_let_go != kept_tail::nowhere && last_other_let_go >= from)
                return false;
            from = first;
        }
        for (std::uint64_t offset = from; offset < to; ++offset)
            if (at(offset) != ' ')
                return false;
        return true;
    }

    std::string_view bytes;
    std::uint64_t first;
    std::uint64_t last_other_let_go;
    const expression_trace& trace;
};

// Shows the bytes before the end and those that ended the expression, cut
// at the front so that the end stays within shown_width columns.
void show_end(explanation& e, std::string_view bytes, std::uint64_t first, std::size_t ended_by)
{
    const std::size_t end = static_cast<std::size_t>(e.result.length - first);
    std::string before;
    std::size_t from = end;
    while (from > 0) {
        const std::string shown = visible(bytes.substr(from - 1, 1));
        if (before.size() + shown.size() > shown_width - 3)
            break;
        before.insert(0, shown);
        --from;
    }
    if (from > 0 || first > 0)
        before.insert(0, "...");
    e.mark = before.size();
    e.shown = before + visible(bytes.substr(end, ended_by));
}

// Writes the value as a person reads it: positional where that is short,
// else with a power of ten; 17 significant digits tell every double apart.
std::string value_text(double value)
{
    // Works from the bits, as the line does: no floating-point step.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    constexpr std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
    const std::string sign = bits >> 63 ? "-" : "";
    if (magnitude > infinity)
        return sign + "NaN";
    if (magnitude == infinity)
        return sign + "infinity";
    if (magnitude == 0)
        return sign + "0";
    const seventeen_digits d = digits_of(std::bit_cast<double>(magnitude));
    std::string digits = std::to_string(d.digits);
    digits.erase(digits.find_last_not_of('0') + 1);
    const int point = d.exponent + 1;
    if (point > 17 || point < -5) {
        std::string text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += '.' + digits.substr(1);
        return sign + text + "e" + (d.exponent < 0 ? "-" : "+") +
               std::to_string(std::abs(d.exponent));
    }
    if (point <= 0)
        return sign + "0." + std::string(-point, '0') + digits;
    if (static_cast<std::size_t>(point) >= digits.size())
        return sign + digits + std::string(point - digits.size(), '0');
    return sign + digits.substr(0, point) + '.' + digits.substr(point);
}

// The one text of an explanation: where the expression ended, under the
// part of the input it took, why, what else made its value, and the line.
std::string text_of(const explanation& e)
{
    std::string text = "The expression took " + counted(e.result.length, "byte", "bytes") +
                       " of input.txt, to here:\n";
    text += "  " + e.shown + "\n";
    text += "  " + std::string(e.mark, ' ') + "^\n";
    text += "Why it ended: " + e.reason + ".\n";
    for (const std::string& note : e.notes) text += "Note: " + note + ".\n";
    text += "Brackets open at most: " + std::to_string(e.deepest) + "\n";
    text += "Value: " + e.value_text + "\n";
    text += "Line: " + scientific_line(e.result.value) + "\n";
    return text;
}

explanation explained(const expression_end& end,
                      const expression_trace& trace,
                      const kept_tail& tail)
{
    const end_reasons reasons(tail, trace);

    explanation e{};
    e.result = public_evaluation(end);
    e.deepest = trace.deepest;
    e.value_text = value_text(end.value);

    std::size_t ended_by = 0;
    std::string reason;
    bool reason_tells_of_last_operand = false;
    switch (end.ended_by()) {
        case ending::character:
            ended_by = 1;
            reason = reasons.character_end(end.length);
            reason_tells_of_last_operand = reasons.tells_of_the_last_operand(end.length);
            break;
        case ending::line_end:
            ended_by = reasons.at(end.length) == '\r' ? 2 : 1;
            reason = "a line end outside brackets";
            break;
        case ending::end_of_file:
            ended_by = 1;
            reason = reasons.input_end("the byte 0x1A, which ends a text-mode file");
            break;
        default:
            reason = reasons.input_end(tail.failure().error ? failed_reading(tail.failure())
                                                            : "the end of the input");
    }
    show_end(e, tail.bytes(), tail.first_kept(), ended_by);

    if (end.nesting_limit()) {
        e.reason = "the bracket at " + byte_number(trace.refused_at) +
                   " is one more than may be open at once: its operand is NaN, and so is the value";
        e.notes.push_back("reading went on after it: " + reason);
    } else {
        e.reason = reason;
    }
    // The empty operands, but one the reason tells of already, as where
    // the expression took nothing.
    std::uint64_t empty = trace.empty_operand_count;
    if (empty > 0 && trace.last_operand_is_empty &&
        (reason_tells_of_last_operand || end.length == 0))
        --empty;
    const std::size_t empty_kept = std::min<std::uint64_t>(empty, trace.empty_operands.size());
    for (std::size_t i = 0; i < empty_kept; ++i)
        e.notes.push_back("the operand at " + byte_number(trace.empty_operands[i]) +
                          " is empty: it has no digit, so it is 0");
    if (empty > empty_kept)
        e.notes.push_back("and " + counted(empty - empty_kept, "operand", "operands") +
                          " more are empty");
    const std::size_t kept = std::min<std::uint64_t>(trace.stand_in_count, trace.stand_ins.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const expression_trace::stand_in& s = trace.stand_ins[i];
        std::string note = quoted(s.character) + " at " + byte_number(s.at) +
                           " closed a bracket: inside brackets, any character after an operand "
                           "does";
        if (s.after_at != expression_trace::nowhere)
            note += s.after_character == text_input::end_of_file
                        ? ", here after a bracket the end of the input closed"
                        : ", here after the bracket that " + quoted(s.after_character) + " at " +
                              byte_number(s.after_at) + " closed";
        e.notes.push_back(note);
    }
    if (trace.stand_in_count > kept)
        e.notes.push_back("and " +
                          counted(trace.stand_in_count - kept, "character", "characters") +
                          " more closed brackets");
    e.text = text_of(e);
    return e;
}

}  // namespace

std::string visible(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        switch (c) {
            case '\n':
                shown += "\\n";
                break;
            case '\r':
                shown += "\\r";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '\\':
                shown += "\\\\";
                break;
            default:
                if (c >= ' ' && c <= '~') {
                    shown += c;
                } else {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    shown += hex;
                }
        }
    }
    return shown;
}

explanation explain(byte_source& source, std::span<char> buffer, std::span<char> tail_room)
{
    kept_tail tail(source, tail_room, buffer.size());
    expression_trace trace;
    const expression_end end = evaluate_traced(tail, buffer, trace);
    // Tells the value and where it ended, if nothing else, where memory ran
    // out for the words.
    try {
        return explained(end, trace, tail);
    } catch (const std::bad_alloc&) {
        explanation e{};
        e.result = public_evaluation(end);
        return e;
    }
}

}  // namespace evaluate::detail
