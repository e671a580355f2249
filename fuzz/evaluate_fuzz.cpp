// Feeds each fuzz input to the program as its "input.txt" and checks the one
// line it writes. The program's own main, streams and evaluator run in this
// process: main is renamed to evaluate_main when main.cpp is built for this
// target, and its global streams are reopened on fresh files for every input.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "platform/text_input.h"
#include "platform/text_output.h"

extern text_input cin;
extern text_output cout;
int evaluate_main();

namespace
{

char private_directory[] = "/tmp/evaluate-fuzz-XXXXXX";
int starting_directory = -1;
// Plain arrays, which exit does not destroy before the directory is removed.
char input_path[64];
char output_path[64];

// Runs before the program's global streams are constructed, so that even
// their first opening happens in a private directory and never in the one the
// fuzzer was started from.
__attribute__((constructor(101))) void enter_private_directory()
{
    starting_directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (starting_directory < 0 || !mkdtemp(private_directory) || chdir(private_directory) != 0) {
        std::perror("evaluate_fuzz: private directory");
        std::abort();
    }
    std::snprintf(input_path, sizeof input_path, "%s/input.txt", private_directory);
    std::snprintf(output_path, sizeof output_path, "%s/output.txt", private_directory);
}

__attribute__((destructor)) void remove_private_directory()
{
    unlink(input_path);
    unlink(output_path);
    rmdir(private_directory);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "-1.23456700000000E-0012": optional sign, a digit, a point, six digits, eight
// zeros, E, the exponent's sign and four digits of which the first is 0.
bool is_finite_line(std::string_view line)
{
    if (!line.empty() && line[0] == '-')
        line.remove_prefix(1);
    if (line.size() != 22 || !is_digit(line[0]) || line[1] != '.')
        return false;
    for (std::size_t i = 2; i < 8; ++i)
        if (!is_digit(line[i]))
            return false;
    if (line.substr(8, 8) != "00000000" || line[16] != 'E')
        return false;
    if ((line[17] != '+' && line[17] != '-') || line[18] != '0')
        return false;
    return is_digit(line[19]) && is_digit(line[20]) && is_digit(line[21]);
}

bool is_result_line(std::string_view text)
{
    if (text.empty() || text.back() != '\n')
        return false;
    text.remove_suffix(1);
    return is_finite_line(text) || text == "1.#INF0000000000E+0000" ||
           text == "-1.#INF0000000000E+0000" || text == "-1.#IND0000000000E+0000" ||
           text == "1.#QNAN0000000000E+0000" || text == "-1.#QNAN0000000000E+0000";
}

[[noreturn]] void fail(const char* what, const std::string& output)
{
    std::fprintf(stderr, "evaluate_fuzz: %s; output.txt holds \"%s\"\n", what, output.c_str());
    std::abort();
}

// Destroys and reconstructs the streams as the process's start and end would,
// so that each input meets freshly opened files and its line is flushed and
// closed before it is read back.
void open_streams(const char* input_path, const char* output_path)
{
    cout.~text_output();
    cin.~text_input();
    new (&cin) text_input(input_path);
    new (&cout) text_output(output_path);
}

}  // namespace

// Back to where the fuzzer was started, for the paths on its command line.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fchdir(starting_directory) != 0) {
        std::perror("evaluate_fuzz: starting directory");
        std::abort();
    }
    close(starting_directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(input_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    open_streams(input_path, output_path);
    const int status = evaluate_main();
    // Parked on /dev/null between inputs, which also closes output.txt.
    open_streams("/dev/null", "/dev/null");

    std::ifstream file(output_path, std::ios::binary);
    const std::string output{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
    if (status != 0)
        fail("exit status not 0", output);
    if (!is_result_line(output))
        fail("not one result line", output);
    return 0;
}
