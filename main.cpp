// main.cpp -- the evaluate program: evaluates the expression in "input.txt"
// and writes its value to "output.txt" as one line: "2+3*4" gives
// "1.40000000000000E+0001".

// Says nothing and exits with 0, but where "output.txt" cannot be written:
// then one line on standard error tells why and the status is 1, so that no
// script takes an old result for the new.

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "library/explanation.h"
#include "library/file_reading.h"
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

// Shows the explanation, or says that memory ran out for its words and
// returns the status that tells so.
int show_explanation(const explanation& e, bool output_open)
{
    if (e.text.empty()) {
        std::fputs("evaluate: not enough memory to explain\n", stderr);
        return 1;
    }
    return show(e.text, output_open);
}

// The line for a value, built in place: the line is written even where the
// heap has no room left.
struct result_line {
    explicit result_line(double value) : size(write_scientific_line(value, text)) {}
    std::string_view view() const { return {text.data(), size}; }

    std::array<char, longest_line> text;
    std::size_t size;
};

// Opens "input.txt" for reading first, then creates or empties
// "output.txt", even if nothing is ever read; then makes the one evaluation
// and writes its line. The files close in the opposite order. Explaining,
// it shows the explanation from the same reading after the line, also
// where "output.txt" cannot be written, since the person asked to see why;
// a plain run reads nothing then.
int run(bool explaining, bool output_open)
{
    input_file input("input.txt");
    text_output output(output_name);
    const bool opened = output.is_open();
    if (!opened && !explaining)
        return cannot_write(last_error_text());
    // The system's words for why "output.txt" could not be written, taken
    // where it failed, before reading or showing sets the last error anew.
    std::string error = opened ? std::string() : last_error_text();
    std::optional<explanation> explained;
    const double value =
        explaining ? explained.emplace(input.explained()).result.value : input.value();
    const bool written = opened && output.write_line(result_line(value).view()) && output.close();
    if (opened && !written)
        error = last_error_text();
    const int shown = explained ? show_explanation(*explained, output_open) : 0;
    return written ? shown : cannot_write(error);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool output_open = open_standard_streams();
    // Shows help or the version, touching no file; ignores any other argument.
    if (argc == 2 && std::string_view(argv[1]) == "--help")
        return show(usage, output_open);
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return show("evaluate " EVALUATE_VERSION "\n", output_open);
    return run(argc == 2 && std::string_view(argv[1]) == "--explain", output_open);
}
