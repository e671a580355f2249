// explain_test.cpp -- the program's --explain: the run it makes, and what it
// shows of where the expression ended and why.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "program.h"

namespace
{

// Writes the text as the program's standard output does: with the system's
// line ends.
std::string with_line_ends(const std::string& text)
{
    // Only a line feed is replaced, by the line_end that program.h's side supplies, "\r\n" for a
    // Windows program and "\n" otherwise. The \r and \n shown in the expected texts are a
    // backslash and a letter, so they pass through unchanged.
    std::string written;
    for (const char c : text) {
        if (c == '\n')
            written += line_end;
        else
            written += c;
    }
    return written;
}

// Joins the copies end to end; zero times gives an empty string. It builds the 303-byte input of
// the table, 150 times "1+" and then "2\3", and the part of it that is shown.
std::string repeated(const std::string& part, std::size_t times)
{
    std::string whole;
    for (std::size_t i = 0; i < times; ++i) whole += part;
    return whole;
}

// One row of the table: the exact bytes of input.txt and the whole console text that --explain
// must give for them.
struct explained {
    // Written to the file as it stands, so a row that needs a line end, a carriage return or 0x1A
    // has to hold it itself.
    std::string input;
    // Kept with plain "\n" ends and converted when compared. The caret stands under the column
    // after the last byte taken, counted in shown characters: "(2\n+3" shows as six, so with the
    // indent of 2 the caret has 8 spaces before it. In the long row it is 2 + 3 dots + 60 + 1 =
    // 66.
    std::string shown;
};

// The README's surprises, control characters made visible, and each way an
// expression ends.
const explained explained_inputs[] = {
    {"2* (3)",
     "The expression took 3 bytes of input.txt, to here:\n"
     "  2* (\n"
     "     ^\n"
     "Why it ended: a space before a bracket: the space was read as an empty operand, 0, and a "
     "bracket after an operand is no operator.\n"
     "Brackets open at most: 0\n"
     "Value: 0\n"
     "Line: 0.00000000000000E+0000\n"},
    {"(2) + 1",
     "The expression took 3 bytes of input.txt, to here:\n"
     "  (2) \n"
     "     ^\n"
     "Why it ended: a space after a bracket: only numbers take spaces, and a space is no "
     "operator.\n"
     "Brackets open at most: 1\n"
     "Value: 2\n"
     "Line: 2.00000000000000E+0000\n"},
    {"2+\r\n3",
     "The expression took 2 bytes of input.txt, to here:\n"
     "  2+\\r\\n\n"
     "    ^\n"
     "Why it ended: a line end outside brackets.\n"
     "Note: the operand at byte 3 is empty: it has no digit, so it is 0.\n"
     "Brackets open at most: 0\n"
     "Value: 2\n"
     "Line: 2.00000000000000E+0000\n"},
    {"\xEF\xBB\xBF"
     "2+2",
     "The expression took 0 bytes of input.txt, to here:\n"
     "  \\xEF\n"
     "  ^\n"
     "Why it ended: a byte-order mark: its first byte, \"\\xEF\", starts no number and no "
     "bracket; save the file as plain ASCII.\n"
     "Brackets open at most: 0\n"
     "Value: 0\n"
     "Line: 0.00000000000000E+0000\n"},
    {"(2\n+3",
     "The expression took 5 bytes of input.txt, to here:\n"
     "  (2\\n+3\n"
     "        ^\n"
     "Why it ended: the end of the input.\n"
     "Note: \"\\n\" at byte 3 closed a bracket: inside brackets, any character after an operand "
     "does.\n"
     "Brackets open at most: 1\n"
     "Value: 5\n"
     "Line: 5.00000000000000E+0000\n"},
    {"(2a+1)",
     "The expression took 5 bytes of input.txt, to here:\n"
     "  (2a+1)\n"
     "       ^\n"
     "Why it ended: \")\" with no bracket open to close.\n"
     "Note: \"a\" at byte 3 closed a bracket: inside brackets, any character after an operand "
     "does.\n"
     "Brackets open at most: 1\n"
     "Value: 3\n"
     "Line: 3.00000000000000E+0000\n"},
    {"((1+2",
     "The expression took 5 bytes of input.txt, to here:\n"
     "  ((1+2\n"
     "       ^\n"
     "Why it ended: the end of the input; it closed the 2 brackets still open.\n"
     "Brackets open at most: 2\n"
     "Value: 3\n"
     "Line: 3.00000000000000E+0000\n"},
    {"1+2\x1A+3",
     "The expression took 3 bytes of input.txt, to here:\n"
     "  1+2\\x1A\n"
     "     ^\n"
     "Why it ended: the byte 0x1A, which ends a text-mode file.\n"
     "Brackets open at most: 0\n"
     "Value: 3\n"
     "Line: 3.00000000000000E+0000\n"},
    {"\t2+2",
     "The expression took 0 bytes of input.txt, to here:\n"
     "  \\t\n"
     "  ^\n"
     "Why it ended: \"\\t\" where an operand was due: it starts no number and no bracket, so the "
     "operand is empty, 0, and no rule takes \"\\t\".\n"
     "Brackets open at most: 0\n"
     "Value: 0\n"
     "Line: 0.00000000000000E+0000\n"},
    {"1+2\r3\\",
     "The expression took 3 bytes of input.txt, to here:\n"
     "  1+2\\r\n"
     "     ^\n"
     "Why it ended: a carriage return with no line feed after it, which is no line end: no rule "
     "takes it.\n"
     "Brackets open at most: 0\n"
     "Value: 3\n"
     "Line: 3.00000000000000E+0000\n"},
    {"2(3)",
     "The expression took 1 byte of input.txt, to here:\n"
     "  2(\n"
     "   ^\n"
     "Why it ended: a bracket right after an operand: no operator joins them.\n"
     "Brackets open at most: 0\n"
     "Value: 2\n"
     "Line: 2.00000000000000E+0000\n"},
    {"1/3e",
     "The expression took 3 bytes of input.txt, to here:\n"
     "  1/3e\n"
     "     ^\n"
     "Why it ended: \"e\" after an operand: it is no operator, and no rule takes it.\n"
     "Brackets open at most: 0\n"
     "Value: 0.33333333333333331\n"
     "Line: 3.33333300000000E-0001\n"},
    // Operands with no digit are named, each 0.
    {"2**3",
     "The expression took 4 bytes of input.txt, to here:\n"
     "  2**3\n"
     "      ^\n"
     "Why it ended: the end of the input.\n"
     "Note: the operand at byte 3 is empty: it has no digit, so it is 0.\n"
     "Brackets open at most: 0\n"
     "Value: 0\n"
     "Line: 0.00000000000000E+0000\n"},
    {"(2+)*(. )+",
     "The expression took 10 bytes of input.txt, to here:\n"
     "  (2+)*(. )+\n"
     "            ^\n"
     "Why it ended: the end of the input.\n"
     "Note: the operand at byte 4 is empty: it has no digit, so it is 0.\n"
     "Note: the operand at byte 7 is empty: it has no digit, so it is 0.\n"
     "Note: the operand at byte 11 is empty: it has no digit, so it is 0.\n"
     "Brackets open at most: 1\n"
     "Value: 0\n"
     "Line: 0.00000000000000E+0000\n"},
    // A character that closes a bracket after a bracket another closed.
    {"((1a2",
     "The expression took 5 bytes of input.txt, to here:\n"
     "  ((1a2\n"
     "       ^\n"
     "Why it ended: the end of the input.\n"
     "Note: \"a\" at byte 4 closed a bracket: inside brackets, any character after an operand "
     "does.\n"
     "Note: \"2\" at byte 5 closed a bracket: inside brackets, any character after an operand "
     "does, here after the bracket that \"a\" at byte 4 closed.\n"
     "Brackets open at most: 2\n"
     "Value: 1\n"
     "Line: 1.00000000000000E+0000\n"},
    // A long input shows the end and what fits before it on a line.
    {repeated("1+", 150) + "2\\3",
     "The expression took 301 bytes of input.txt, to here:\n"
     "  ..." +
         repeated("1+", 30) + "2\\\\\n" + std::string(66, ' ') +
         "^\n"
         "Why it ended: \"\\\\\" after an operand: it is no operator, and no rule takes it.\n"
         "Brackets open at most: 0\n"
         "Value: 152\n"
         "Line: 1.52000000000000E+0002\n"},
};

// Each row is run twice: once with --explain in a directory of its own, and once through
// evaluate_input, which makes a plain run in another directory and also holds its line against the
// library's.
TEST(explain, shows_where_and_why_the_expression_ended)
{
    for (const explained& e : explained_inputs) {
        // Names the failing row by its first 20 bytes, which keeps the 303-byte input from filling
        // the report; substr gives a shorter input whole.
        SCOPED_TRACE(e.input.substr(0, 20));
        // A new directory for each row, so that no output.txt of an earlier row can pass for this
        // one's.
        scratch_dir dir;
        dir.write("input.txt", e.input);
        const run_result run = run_evaluate(dir, {.arguments = {"--explain"}});
        EXPECT_EQ(run.exit_status, 0);
        // The console file collects standard output and standard error together, so equality also
        // rules out a stray error message.
        EXPECT_EQ(run.console, with_line_ends(e.shown));
        // The run is a plain one besides: the same line in output.txt.
        EXPECT_EQ(dir.read("output.txt"), evaluate_input(e.input));
    }
}

// An input.txt that is missing, a directory or unreadable: the explanation
// says so in the system's words, and that the program read it as empty.
TEST(explain, tells_why_input_txt_could_not_be_read)
{
    // How one kind of unreadable input.txt is set up and what the program must say of it. The
    // lambdas capture nothing, which is what lets them convert to the plain function pointer.
    struct unreadable {
        const char* name;
        void (*prepare)(const scratch_dir& dir);
        // Set where the case rests on permission bits: root reads a file whatever they are, so the
        // program must then run as the user nobody.
        bool unprivileged;
        const char* reason;
    };
    // The missing case writes Input.txt, which differs only in case, so it also shows that the
    // name is matched exactly. A directory can be opened for reading but not read, hence "could
    // not be read" there and "could not be opened" in the other two.
    const unreadable cases[] = {
        {"missing", [](const scratch_dir& dir) { dir.write("Input.txt", "2+3"); }, false,
         "input.txt could not be opened (No such file or directory)"},
        {"a directory",
         [](const scratch_dir& dir) { std::filesystem::create_directory(dir.path() / "input.txt"); },
         false, "input.txt could not be read (Is a directory)"},
        {"unreadable",
         [](const scratch_dir& dir) {
             dir.write("input.txt", "2+3");
             // Taken away only after the text is written. The file holds a valid expression, so a
             // program that did read it would give 5 and not 0.
             std::filesystem::permissions(dir.path() / "input.txt", std::filesystem::perms::none);
             // The user nobody must be able to enter the directory and create output.txt in it;
             // only input.txt is to be out of reach.
             std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
         },
         true, "input.txt could not be opened (Permission denied)"}};
    for (const unreadable& u : cases) {
        SCOPED_TRACE(u.name);
        // This skips the whole test and not one case, since the answer is the same for each of
        // them.
        if (const std::string why = posix_process_unavailable(); !why.empty())
            GTEST_SKIP() << why << ": the system's words differ";
        // Leaves out this case alone where root cannot start the program as nobody, so the other
        // cases still count. Tests that do not run as root go on, as the permission bits bind them
        // already.
        if (u.unprivileged && !unprivileged_launch_unavailable().empty())
            continue;
        scratch_dir dir;
        u.prepare(dir);
        const run_result run =
            run_evaluate(dir, {.arguments = {"--explain"}, .unprivileged = u.unprivileged});
        EXPECT_EQ(run.exit_status, 0);
        // Looks for the one sentence that differs between the cases, from "Why it ended: " to its
        // line end, and prints the whole console if it is absent.
        EXPECT_NE(run.console.find(with_line_ends(std::string("Why it ended: ") + u.reason +
                                                  ", so the program read it as empty.\n")),
                  std::string::npos)
            << run.console;
        // The reason alone accounts for the value 0, so no note may follow it.
        EXPECT_EQ(run.console.find("Note:"), std::string::npos) << run.console;
        // The same line as for an empty input.txt: a failed read changes the explanation, but
        // neither the result nor the exit status.
        EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000" + line_end);
    }
}

// Started without a standard output, or with one that cannot be written,
// each option that shows text fails with 1 and one message on standard
// error; --explain still writes output.txt.
TEST(explain, reports_a_standard_output_that_cannot_be_written)
{
    // Closed descriptors and /dev/full mean something only to a POSIX process. Past this point
    // line_end is "\n", so the texts below are compared without with_line_ends.
    if (const std::string why = posix_process_unavailable(); !why.empty())
        GTEST_SKIP() << why;
    for (const char* option : {"--help", "--version", "--explain"}) {
        SCOPED_TRACE(option);
        scratch_dir dir;
        dir.write("input.txt", "2+3");
        // start_evaluate first points both streams at the console file and then closes standard
        // output, so the message on standard error is still caught.
        const run_result closed =
            run_evaluate(dir, {.arguments = {option}, .closed_streams = {STDOUT_FILENO}});
        EXPECT_EQ(closed.exit_status, 1);
        EXPECT_EQ(closed.console, "evaluate: standard output: not open\n");
        // Checked before the second run in this directory, so the file is the one written with
        // standard output closed; 2+3 gives 5.
        if (std::string(option) == "--explain") {
            EXPECT_EQ(dir.read("output.txt"), "5.00000000000000E+0000\n");
        }
        // /dev/full opens normally but fails each write for lack of space, so here the error comes
        // from writing and not from a missing descriptor. Only standard output is sent there.
        const run_result full = run_evaluate(dir, {.arguments = {option}, .standard_output = "/dev/full"});
        EXPECT_EQ(full.exit_status, 1);
        EXPECT_EQ(full.console, "evaluate: standard output: No space left on device\n");
    }
}

// Past the nesting limit, the value is NaN whatever ends the expression, and
// the explanation says both.
TEST(explain, tells_of_the_nesting_limit)
{
    scratch_dir dir;
    // One bracket more than the 1000000 that may be open, then "1" at byte 1000002. The refused
    // bracket yields a NaN operand, after which "1" is no operand but closes one of the 1000000
    // open brackets; the end of the input closes the other 999999.
    dir.write("input.txt", std::string(1000001, '(') + "1");
    const run_result run = run_evaluate(dir, {.arguments = {"--explain"}});
    EXPECT_EQ(run.exit_status, 0);
    // The shown line keeps the last 61 bytes, 60 brackets and the "1", after the three dots, so
    // the caret again has 2 + 3 + 61 = 66 spaces before it.
    EXPECT_EQ(run.console,
              with_line_ends(
                  "The expression took 1000002 bytes of input.txt, to here:\n"
                  "  ..." +
                  std::string(60, '(') + "1\n" + std::string(66, ' ') +
                  "^\n"
                  "Why it ended: the bracket at byte 1000001 is one more than may be open at "
                  "once: its operand is NaN, and so is the value.\n"
                  "Note: reading went on after it: the end of the input; it closed the 999999 "
                  "brackets still open.\n"
                  "Note: \"1\" at byte 1000002 closed a bracket: inside brackets, any character "
                  "after an operand does.\n"
                  "Brackets open at most: 1000000\n"
                  "Value: -NaN\n"
                  "Line: -1.#IND0000000000E+0000\n"));
}

// Where output.txt cannot be written, the run says so as a plain run does,
// with status 1, after showing what it found.
TEST(explain, reports_an_unwritable_output_as_a_plain_run_does)
{
    scratch_dir dir;
    dir.write("input.txt", "2+2");
    // A directory of that name cannot be opened for writing even by root, which permission bits
    // would not stop.
    std::filesystem::create_directory(dir.path() / "output.txt");
    const run_result run = run_evaluate(dir, {.arguments = {"--explain"}});
    EXPECT_EQ(run.exit_status, 1);
    // The last line of the explanation, so whatever follows it was written after the whole of it.
    const std::string shown = with_line_ends("Line: 4.00000000000000E+0000\n");
    const std::size_t line = run.console.find(shown);
    // Must stop the test here: the sums below would wrap around if line were npos.
    ASSERT_NE(line, std::string::npos) << run.console;
    // Searching backwards from a position and finding that same position means the message starts
    // exactly there, right after the explanation. Both streams share one file, so their order in
    // it is the order of writing. The system's reason after the prefix is left open.
    EXPECT_EQ(run.console.rfind("evaluate: output.txt: ", line + shown.size()), line + shown.size())
        << run.console;
    // The failed run must neither remove nor replace what stands in its way.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "output.txt"));
}

// The README shows a run: the program shows just that.
TEST(explain, shows_what_the_readme_shows)
{
    // Read as raw bytes. If the file cannot be opened the text is empty, and the assertion on the
    // command below fails.
    std::ifstream readme(README_PATH, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(readme),
                           std::istreambuf_iterator<char>()};
    // Both command lines must stand in the README exactly so. This printf writes no line end,
    // which is why input.txt below is the bare six characters.
    const std::string command = "$ printf '2* (3)' > input.txt\n$ evaluate --explain\n";
    const std::size_t start = text.find(command);
    ASSERT_NE(start, std::string::npos) << "the README shows no run of --explain";
    const std::size_t shown = start + command.size();
    // The documented output runs from the end of the command to the closing fence of the code
    // block.
    const std::string documented = text.substr(shown, text.find("```", shown) - shown);
    scratch_dir dir;
    dir.write("input.txt", "2* (3)");
    // The first row of explained_inputs has this same input, so a change to the wording has to be
    // made both there and in the README.
    EXPECT_EQ(run_evaluate(dir, {.arguments = {"--explain"}}).console, with_line_ends(documented));
}

}  // namespace
