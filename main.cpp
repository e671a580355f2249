// main.cpp -- the evaluate program: evaluates the expression in "input.txt"
// and writes its value to "output.txt" as one line: "2+3*4" gives
// "1.40000000000000E+0001".

// Says nothing and exits with 0, but where "output.txt" cannot be written:
// then one line on standard error tells why and the status is 1, so that no
// script takes an old result for the new.

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "library/evaluation.h"
#include "library/explanation.h"
#include "runtime/scientific.h"
#include "runtime/text_output.h"

using namespace evaluate::detail;

namespace
{

constexpr const char* output_name = "output.txt";

constexpr std::string_view usage =
    "Usage: evaluate [--explain | --help | --version]\n"
    "Evaluates the arithmetic expression in input.txt, in the current directory,\n"
    "and writes its value to output.txt there, as one line such as\n"
    "1.40000000000000E+0001. Each option counts only as the one argument;\n"
    "any other argument is ignored.\n"
    "\n"
    "  --explain  run as without it, and also show on standard output where the\n"
    "             expression ended and why, its value and the line written\n"
    "  --help     show this and exit, touching no file\n"
    "  --version  show the version and exit, touching no file\n"
    "\n"
    "The manual: " EVALUATE_MANUAL ".\n";

// Shows text on standard output; where it cannot, as where the program was
// started without one, says why on standard error and returns 1.
int show(std::string_view text, bool output_open)
{
    if (!output_open) {
        std::fputs("evaluate: standard output: not open\n", stderr);
        return 1;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "evaluate: standard output: %s\n", last_error_text().c_str());
    return 1;
}

// Writes the one message and returns the status that tells a script the
// result is not there.
int cannot_write(const std::string& reason)
{
    std::fprintf(stderr, "evaluate: %s: %s\n", output_name, reason.c_str());
    return 1;
}

// Says that the explanation could not be made, and returns its status.
int cannot_explain()
{
    std::fputs("evaluate: not enough memory to explain\n", stderr);
    return 1;
}

// Tells a person where the expression ended and why, what else made its
// value, and the line, under the part of the input it took.
std::string told(const explanation& e, const std::string& line)
{
    std::string text = "The expression took " + std::to_string(e.result.length) +
                       (e.result.length == 1 ? " byte" : " bytes") + " of input.txt, to here:\n";
    text += "  " + e.shown + "\n";
    text += "  " + std::string(e.mark, ' ') + "^\n";
    text += "Why it ended: " + e.reason + ".\n";
    for (const std::string& note : e.notes) text += "Note: " + note + ".\n";
    text += "Brackets open at most: " + std::to_string(e.deepest) + "\n";
    text += "Value: " + e.value_text + "\n";
    text += "Line: " + line + "\n";
    return text;
}

// The line for a value, built in place: the line is written even where the
// heap has no room left.
struct result_line {
    explicit result_line(double value) : size(write_scientific_line(value, text)) {}
    std::string_view view() const { return {text.data(), size}; }

    std::array<char, longest_line> text;
    std::size_t size;
};

// Runs as a plain run does, then shows the explanation: also where
// "output.txt" cannot be written, since the person asked to see why.
int explained_run(bool output_open)
{
    input_file input("input.txt");
    text_output output(output_name);
    const bool opened = output.is_open();
    const std::string opening_error = opened ? "" : last_error_text();
    const explanation e = input.explained();
    const result_line line(e.result.value);
    const bool written = opened && output.write_line(line.view()) && output.close();
    const std::string error = opened ? (written ? "" : last_error_text()) : opening_error;
    // An explanation without a reason is one that memory ran out for.
    int shown;
    try {
        shown = e.reason.empty() ? cannot_explain()
                                 : show(told(e, std::string(line.view())), output_open);
    } catch (const std::bad_alloc&) {
        shown = cannot_explain();
    }
    if (!written)
        return cannot_write(error);
    return shown;
}

}  // namespace

// Opens "input.txt" for reading first, then creates or empties
// "output.txt", even if nothing is ever read; then makes the one evaluation
// and writes its line. The files close in the opposite order.
int main(int argc, char** argv)
{
    const bool output_open = open_standard_streams();
    // Shows help or the version, touching no file; ignores any other argument.
    if (argc == 2 && std::string_view(argv[1]) == "--help")
        return show(usage, output_open);
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return show("evaluate " EVALUATE_VERSION "\n", output_open);
    if (argc == 2 && std::string_view(argv[1]) == "--explain")
        return explained_run(output_open);

    input_file input("input.txt");
    text_output output(output_name);
    if (!output.is_open())
        return cannot_write(last_error_text());
    if (!output.write_line(result_line(input.value()).view()) || !output.close())
        return cannot_write(last_error_text());
    return 0;
}
