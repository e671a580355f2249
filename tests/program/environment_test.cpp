// environment_test.cpp -- how the program meets its directory: missing or
// odd files, arguments, the console and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program.h"
#include "small_stack.h"

namespace
{

TEST(environment, missing_input_gives_zero)
{
    scratch_dir dir;
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000" + line_end);
}

TEST(environment, previous_output_is_replaced_by_one_line)
{
    scratch_dir dir;
    dir.write("input.txt", "2+3*4");
    dir.write("output.txt", "first line\nsecond line\na third line, longer than the new one\n");
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "1.40000000000000E+0001" + line_end);
}

// Only --help or --version alone are options; any other arguments, those
// two among them, are ignored.
TEST(environment, arguments_change_nothing)
{
    const std::vector<std::string> ignored[] = {{"--help", "other.txt", "-o", "elsewhere"},
                                                {"-h"},
                                                {"--HELP"},
                                                {"--version", "--help"},
                                                {"--version="},
                                                {"input.txt"}};
    for (const std::vector<std::string>& arguments : ignored) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        scratch_dir dir;
        dir.write("input.txt", "1/3");
        run_result run = run_evaluate(dir, {.arguments = arguments});
        expect_quiet_success(run);
        EXPECT_EQ(dir.read("output.txt"), "3.33333300000000E-0001" + line_end);
    }
}

// What a directory holds: each name with its bytes, or what kind of thing it is.
std::map<std::string, std::string> contents(const scratch_dir& dir)
{
    std::map<std::string, std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            held[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            held[name] = "directory";
        else
            held[name] = dir.read(name);
    }
    return held;
}

// The usual options show their text on standard output, exit with 0 and
// touch no file: a directory that holds someone's output.txt keeps it.
TEST(environment, help_and_version_touch_no_file)
{
    for (const bool output_exists : {false, true})
        for (const std::string option : {"--help", "--version"}) {
            SCOPED_TRACE(option + (output_exists ? ", output.txt there" : ""));
            scratch_dir dir;
            dir.write("input.txt", "2+3");
            if (output_exists)
                dir.write("output.txt", "someone's own file\n");
            const auto before = contents(dir);
            run_result run = run_evaluate(dir, {.arguments = {option}});
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(contents(dir), before);
            if (option == "--version") {
                EXPECT_EQ(run.console, "evaluate " EVALUATE_VERSION + line_end);
            } else {
                const char* manual = EVALUATE_ON_WINDOWS ? "README.md" : "man evaluate";
                for (const char* words : {"Usage: evaluate [--explain | --help | --version]",
                                          "input.txt",
                                          "output.txt",
                                          "--version",
                                          manual})
                    EXPECT_NE(run.console.find(words), std::string::npos) << words;
            }
        }
}

// Where output.txt cannot be written, one line on standard error names it
// and the system's reason, the status is 1, and nothing else changes: an old
// result stays as it was, for no script to take for the new one.
struct unwritable_output {
    const char* name;
    void (*prepare)(const scratch_dir& dir);
    bool unprivileged;  // bound by file permissions
    bool posix_only;    // through a device or a permission Windows lacks
    const char* reason;
};

void PrintTo(const unwritable_output& u, std::ostream* out)
{
    *out << u.name;
}

// An old result that nobody but its owner may write, in a directory that
// anyone may read.
void read_only_old_result(const scratch_dir& dir)
{
    using std::filesystem::perms;
    dir.write("output.txt", "1.00000000000000E+0000\n");
    std::filesystem::permissions(dir.path() / "output.txt",
                                 perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(dir.path(),
                                 perms::owner_all | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec);
}

void link_to_a_full_disk(const scratch_dir& dir)
{
    std::filesystem::create_symlink("/dev/full", dir.path() / "output.txt");
}

void directory_without_write_permission(const scratch_dir& dir)
{
    using std::filesystem::perms;
    std::filesystem::permissions(dir.path(),
                                 perms::owner_read | perms::owner_exec | perms::group_read |
                                     perms::group_exec | perms::others_read | perms::others_exec);
}

void a_directory(const scratch_dir& dir)
{
    std::filesystem::create_directory(dir.path() / "output.txt");
}

class unwritable_output_test : public testing::TestWithParam<unwritable_output>
{
protected:
    // The reason the test cannot run here, or empty.
    std::string unavailable() const
    {
        if (GetParam().unprivileged)
            return unprivileged_launch_unavailable();
        if (GetParam().posix_only)
            return posix_process_unavailable();
        return "";
    }
};

TEST_P(unwritable_output_test, is_reported_with_status_1)
{
    if (const std::string reason = unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    const unwritable_output& u = GetParam();
    scratch_dir dir;
    dir.write("input.txt", "2+2");
    u.prepare(dir);
    const auto before = contents(dir);
    run_result run = run_evaluate(dir, {.unprivileged = u.unprivileged});
    EXPECT_EQ(run.exit_status, 1);
    if (EVALUATE_ON_WINDOWS) {
        // The system's own words, in its language.
        EXPECT_EQ(run.console.rfind("evaluate: output.txt: ", 0), 0u) << run.console;
        EXPECT_EQ(run.console.find('\n'), run.console.size() - 1) << run.console;
    } else {
        EXPECT_EQ(run.console, std::string("evaluate: output.txt: ") + u.reason + "\n");
    }
    EXPECT_EQ(contents(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    environment,
    unwritable_output_test,
    testing::Values(
        unwritable_output{
            "read_only_old_result", read_only_old_result, true, true, "Permission denied"},
        unwritable_output{
            "link_to_a_full_disk", link_to_a_full_disk, false, true, "No space left on device"},
        unwritable_output{"directory_without_write_permission",
                          directory_without_write_permission,
                          true,
                          true,
                          "Permission denied"},
        unwritable_output{"a_directory", a_directory, false, false, "Is a directory"}),
    [](const testing::TestParamInfo<unwritable_output>& info) {
        return std::string(info.param.name);
    });

TEST(environment, input_that_is_a_directory_reads_as_empty)
{
    scratch_dir dir;
    std::filesystem::create_directory(dir.path() / "input.txt");
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000" + line_end);
}

TEST(environment, unreadable_input_gives_zero)
{
    const std::string unavailable = unprivileged_launch_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    scratch_dir dir;
    dir.write("input.txt", "2+3");
    std::filesystem::permissions(dir.path() / "input.txt", std::filesystem::perms::none);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    run_result run = run_evaluate(dir, {.unprivileged = true});
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000" + line_end);
}

TEST(environment, input_that_is_a_link_is_followed)
{
    scratch_dir elsewhere;
    elsewhere.write("expression", "2+3*4");
    scratch_dir dir;
    std::filesystem::create_symlink(elsewhere.path() / "expression", dir.path() / "input.txt");
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "1.40000000000000E+0001" + line_end);
}

// Half a gigabyte, written in pieces, so the test itself never holds it
// whole. Under an emulator, which takes minutes for that, a sixteenth: still
// thousands of refills of the program's buffer.
TEST(environment, long_sum_is_read_to_the_end)
{
    const bool emulated = runs_under_emulator();
    const std::size_t terms = std::size_t{1} << (emulated ? 24 : 28);  // "1+" each
    scratch_dir dir;
    {
        std::ofstream input(dir.path() / "input.txt", std::ios::binary);
        std::string piece;
        for (int i = 0; i < 65536; ++i) piece += "1+";
        for (std::size_t written = 0; written < terms; written += 65536) input << piece;
    }
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"),
              (emulated ? "1.67772200000000E+0007" : "2.68435500000000E+0008") + line_end);
}

// The target of the link gets exactly the one line, whether it held more or
// did not exist yet, and the link stays a link.
TEST(environment, output_that_is_a_link_is_followed)
{
    for (const bool target_exists : {true, false}) {
        SCOPED_TRACE(target_exists ? "target exists" : "target missing");
        scratch_dir elsewhere;
        if (target_exists)
            elsewhere.write("result",
                            "an older and much longer result than the new line\nand more\n");
        scratch_dir dir;
        dir.write("input.txt", "2+3*4");
        std::filesystem::create_symlink(elsewhere.path() / "result", dir.path() / "output.txt");
        run_result run = run_evaluate(dir);
        expect_quiet_success(run);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "output.txt"));
        EXPECT_EQ(elsewhere.read("result"), "1.40000000000000E+0001" + line_end);
    }
}

class closed_streams_test : public testing::TestWithParam<std::vector<int>>
{
};

// Files opened without the standard streams take their numbers: a stray write
// to the console would land in output.txt.
TEST_P(closed_streams_test, change_nothing)
{
    const std::string unavailable = posix_process_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    scratch_dir dir;
    dir.write("input.txt", "1/3");
    run_result run = run_evaluate(dir, {.closed_streams = GetParam()});
    expect_quiet_success(run);
    EXPECT_EQ(dir.read("output.txt"), "3.33333300000000E-0001" + line_end);
}

// Started without its standard streams, and unable to write output.txt, it
// still fails with 1, and its message lands in no file it opened: the
// files it opens never take a standard stream's number.
TEST_P(closed_streams_test, leave_the_message_in_no_file)
{
    const std::string unavailable = unprivileged_launch_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    scratch_dir dir;
    dir.write("input.txt", "1/3");
    read_only_old_result(dir);
    const auto before = contents(dir);
    run_result run = run_evaluate(dir, {.closed_streams = GetParam(), .unprivileged = true});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(contents(dir), before);
}

INSTANTIATE_TEST_SUITE_P(environment,
                         closed_streams_test,
                         testing::Values(std::vector<int>{STDIN_FILENO},
                                         std::vector<int>{STDOUT_FILENO},
                                         std::vector<int>{STDERR_FILENO},
                                         std::vector<int>{
                                             STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}));

// Deep inputs for the tests of limits: the nesting kinds that take the
// most and the least of each level, around the limit, and a shallow one.
struct limited_input {
    const char* name;
    std::string bytes;
    std::string line;  // the line where memory is no limit
};

std::vector<limited_input> deep_inputs()
{
    std::string million_sums;
    for (int i = 0; i < 1000000; ++i) million_sums += "(1+";
    const std::string nan = "-1.#IND0000000000E+0000";
    return {{"2+3*4", "2+3*4", "1.40000000000000E+0001"},
            {"127 (1+", std::string(127, '(') + "1" + std::string(127, ')'), "1.00000000000000E+0000"},
            {"a million brackets",
             std::string(1000000, '(') + "3" + std::string(1000000, ')') + "*2",
             "6.00000000000000E+0000"},
            {"a million (1+", million_sums + "1", "1.00000100000000E+0006"},
            {"a million and one brackets", std::string(1000001, '(') + "1", nan}};
}

// Runs the program plainly and with --explain under the same limits: each
// must end normally, with 0, and both must write the same line, which is
// returned.
std::string same_line_both_ways(const scratch_dir& dir, launch how)
{
    run_result plain = run_evaluate(dir, how);
    EXPECT_EQ(plain.exit_status, 0) << plain.console;
    const std::string line = dir.read("output.txt");
    how.arguments = {"--explain"};
    run_result explained = run_evaluate(dir, how);
    EXPECT_EQ(explained.exit_status, 0) << explained.console;
    EXPECT_EQ(dir.read("output.txt"), line) << "with --explain";
    return line;
}

// A stack of 16 KiB, as ulimit -s 16 leaves, holds any depth: the brackets
// take none of it (small_stack.h says the size under a sanitizer).
TEST(environment, a_small_stack_holds_any_depth)
{
    if (const std::string unavailable = posix_process_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    if (runs_under_emulator())
        GTEST_SKIP() << "the program runs under an emulator, whose own stack the limit would bound";
    for (const limited_input& input : deep_inputs()) {
        SCOPED_TRACE(input.name);
        scratch_dir dir;
        dir.write("input.txt", input.bytes);
        EXPECT_EQ(same_line_both_ways(dir, {.stack = small_stack_size}), input.line + line_end);
    }
}

// Under any address-space limit the program can start under, it ends
// normally and writes a line, the same with --explain: a bracket for which
// no memory is left is refused as one past the limit is, and the limit only
// comes down as the room does. The sweep starts where a shallow input runs.
TEST(environment, an_address_space_limit_only_lowers_the_nesting_limit)
{
    if (const std::string unavailable = address_space_limit_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    constexpr std::size_t MiB = std::size_t{1} << 20;
    const std::string nan = "-1.#IND0000000000E+0000" + line_end;
    for (const limited_input& input : deep_inputs()) {
        SCOPED_TRACE(input.name);
        scratch_dir dir;
        dir.write("input.txt", input.bytes);
        bool fitted = false;
        for (std::size_t limit = 3 * MiB; limit <= 48 * MiB; limit += MiB / 2) {
            SCOPED_TRACE(std::to_string(limit / 1024) + " KiB");
            const std::string line = same_line_both_ways(dir, {.address_space = limit});
            if (line == input.line + line_end)
                fitted = true;
            else
                EXPECT_TRUE(!fitted && line == nan) << line;
        }
        EXPECT_TRUE(fitted);
    }
}

// Under a memory cap too small for a million levels, the program gives the
// result of an invalid operation instead of being killed; under one of
// 32 MiB, the value: a level takes 17 bytes, whatever its brackets hold.
// The cap is a control group's, of cgroup v1 or v2 as the program finds
// them; where the tests cannot make one, the reason is given.
TEST(environment, memory_cap_bounds_the_nesting)
{
    const std::string unavailable = memory_cgroup_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    constexpr std::size_t MiB = std::size_t{1} << 20;
    const std::string nan = "-1.#IND0000000000E+0000" + line_end;
    for (const limited_input& input : deep_inputs()) {
        if (input.bytes.size() < 1000000)
            continue;
        SCOPED_TRACE(input.name);
        scratch_dir dir;
        dir.write("input.txt", input.bytes);
        for (std::size_t cap : {8 * MiB, 16 * MiB, 24 * MiB, 32 * MiB, 48 * MiB, 512 * MiB}) {
            SCOPED_TRACE(std::to_string(cap / MiB) + " MiB");
            memory_cgroup cgroup(cap);
            const std::string line = same_line_both_ways(dir, {.cgroup = cgroup.path()});
            if (cap <= 16 * MiB)
                EXPECT_EQ(line, nan);
            else if (cap >= 32 * MiB)
                EXPECT_EQ(line, input.line + line_end);
            else
                EXPECT_TRUE(line == nan || line == input.line + line_end) << line;
        }
    }
}

// Writes all of bytes to a pipe, failing instead of hanging when no one reads.
void write_to_pipe(int pipe, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        pollfd writable{pipe, POLLOUT, 0};
        ASSERT_EQ(poll(&writable, 1, 60000), 1) << "the program stopped reading its input";
        ssize_t n = write(pipe, bytes.data() + written, bytes.size() - written);
        ASSERT_GT(n, 0);
        written += static_cast<std::size_t>(n);
    }
}

// Deep input from a pipe, which tells no length, nests to the same limit as
// from a file.
TEST(environment, deep_input_from_a_pipe)
{
    const std::string unavailable = posix_process_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::pair<std::size_t, std::string> depths[] = {{300, "1.00000000000000E+0000"},
                                                          {1000000, "1.00000000000000E+0000"},
                                                          {1000001, "-1.#IND0000000000E+0000"}};
    for (const auto& [depth, line] : depths) {
        SCOPED_TRACE(std::to_string(depth) + " brackets");
        scratch_dir dir;
        const std::filesystem::path input = dir.path() / "input.txt";
        ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
        pid_t child = start_evaluate(dir);
        // Opened for writing once the program has it open for reading, so
        // that it meets every byte and then the end.
        int pipe = open(input.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(pipe, 0);
        write_to_pipe(pipe, std::string(depth, '(') + '1' + std::string(depth, ')'));
        close(pipe);
        run_result run = finish_evaluate(dir, child);
        expect_quiet_success(run);
        EXPECT_EQ(dir.read("output.txt"), line + line_end);
    }
}

// Tells whether the child exits within the time given, leaving it for
// finish_evaluate to collect.
bool exits_within(pid_t child, std::chrono::milliseconds time)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A pipe whose writer has sent an expression and the character that ends it,
// a line end among them, and then keeps it open, keeps the program waiting
// no longer: what the writer may send later cannot count. Bounded in time, so
// that a program that waits fails the test.
TEST(environment, a_pipe_kept_open_after_the_end_of_the_expression_is_not_waited_for)
{
    const std::string unavailable = posix_process_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::pair<std::string, std::string> cases[] = {{"2+3\n", "5.00000000000000E+0000"},
                                                         {"(1+2\n*2\r\n", "6.00000000000000E+0000"},
                                                         {"2.5 + 3 abc", "5.50000000000000E+0000"}};
    for (const auto& [sent, line] : cases)
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{}, std::vector<std::string>{"--explain"}}) {
            SCOPED_TRACE(sent + (arguments.empty() ? "" : " with --explain"));
            scratch_dir dir;
            const std::filesystem::path input = dir.path() / "input.txt";
            ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
            // Opened for reading too, so that the pipe has a writer that
            // stays while the program runs.
            int pipe = open(input.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(pipe, 0);
            write_to_pipe(pipe, sent);
            pid_t child = start_evaluate(dir, {.arguments = arguments});
            const bool exited = exits_within(child, std::chrono::seconds(20));
            if (!exited)
                kill(child, SIGKILL);
            run_result run = finish_evaluate(dir, child);
            close(pipe);
            ASSERT_TRUE(exited) << "the program still waited for the pipe after 20 s";
            EXPECT_EQ(run.exit_status, 0) << run.console;
            EXPECT_EQ(dir.read("output.txt"), line + line_end);
        }
}

// input.txt is a pipe, so the program is certainly in the middle of its
// evaluation when it is killed: it has taken far more than a pipe holds and
// waits for the rest, which never comes.
TEST(signals, killed_during_evaluation_leaves_output_empty)
{
    const std::string unavailable = posix_process_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    scratch_dir dir;
    const std::filesystem::path input = dir.path() / "input.txt";
    ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
    // Opened for reading too, so that neither side waits for the other to open it.
    int pipe = open(input.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    pid_t child = start_evaluate(dir);

    std::string expression;
    for (int i = 0; i < 1024 * 1024; ++i) expression += "1+";
    write_to_pipe(pipe, expression);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "output.txt"));
    EXPECT_EQ(dir.read("output.txt"), "");

    kill(child, SIGKILL);
    run_result run = finish_evaluate(dir, child);
    close(pipe);
    EXPECT_EQ(run.exit_status, -1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "output.txt"));
    EXPECT_EQ(dir.read("output.txt"), "");
}

}  // namespace
