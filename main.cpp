// main.cpp -- the evaluate program: evaluates the expression in "input.txt"
// and writes its value to "output.txt" as one line: "2+3*4" gives
// "1.40000000000000E+0001".

// Says nothing and exits with 0, but where "output.txt" cannot be written:
// then one line on standard error tells why and the status is 1, so that no
// script takes an old result for the new.

#include <cstdio>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "library/evaluation.h"
#include "runtime/text_output.h"

using namespace evaluate::detail;

namespace
{

constexpr const char* output_name = "output.txt";

constexpr std::string_view usage =
    "Usage: evaluate\n"
    "Evaluates the arithmetic expression in input.txt, in the current directory,\n"
    "and writes its value to output.txt there, as one line such as\n"
    "1.40000000000000E+0001. Each option counts only as the one argument;\n"
    "any other argument is ignored.\n"
    "\n"
    "  --help     show this and exit, touching no file\n"
    "  --version  show the version and exit, touching no file\n"
    "\n"
    "The manual: " EVALUATE_MANUAL ".\n";

// Shows text on standard output; returns 0, or 1 where it could not.
int show(std::string_view text)
{
    const bool shown =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return shown ? 0 : 1;
}

// Writes the one message and returns the status that tells a script the
// result is not there.
int cannot_write(const std::string& reason)
{
    std::fprintf(stderr, "evaluate: %s: %s\n", output_name, reason.c_str());
    return 1;
}

}  // namespace

// Opens "input.txt" for reading first, then creates or empties
// "output.txt", even if nothing is ever read; then makes the one evaluation
// and writes its line. The files close in the opposite order.
int main(int argc, char** argv)
{
    // Shows help or the version, touching no file; ignores any other argument.
    if (argc == 2 && std::string_view(argv[1]) == "--help")
        return show(usage);
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return show("evaluate " EVALUATE_VERSION "\n");

    open_standard_streams();
    input_file input("input.txt");
    text_output output(output_name);
    if (!output.is_open())
        return cannot_write(last_error_text());
    if (!output.write_line(evaluate::line(input.value())) || !output.close())
        return cannot_write(last_error_text());
    return 0;
}
