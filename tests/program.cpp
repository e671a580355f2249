/*
 * Runs the built program as a child process for the tests and hands back its exit status and
 * console text. A run has two halves, so that a test can feed or kill the child in between:
 * start_evaluate forks and sets the child up, and finish_evaluate waits for it and collects the
 * result. They share only the console file, whose name both derive from the directory. The
 * functions that return a reason let a test skip what the platform or build cannot do, an empty
 * string meaning that it can.
 */
#include "program.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>

namespace
{

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

std::string console_path(const scratch_dir& dir)
{
    return dir.path().string() + ".console";
}

// In a forked child: gives up root for the user nobody. Supplementary groups
// go first, while there is still the right to drop them.
bool become_nobody()
{
    return setgroups(0, nullptr) == 0 && setgid(nogroup) == 0 && setuid(nobody) == 0;
}

}  // namespace

// Each setup step that fails in the child ends it with status 127, which the caller sees only
// through finish_evaluate.
pid_t start_evaluate(const scratch_dir& dir, const launch& how)
{
    // The console goes to a file beside the directory, so the program's own
    // directory holds only what it writes itself.
    const std::string console = console_path(dir);
    pid_t child = fork();
    if (child == 0) {
        int console_fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (console_fd < 0 || chdir(dir.path().c_str()) != 0)
            _exit(127);
        dup2(console_fd, STDOUT_FILENO);
        dup2(console_fd, STDERR_FILENO);
        close(console_fd);
        // Closed only after dup2, which would otherwise open them again.
        for (int stream : how.closed_streams) close(stream);
        // The console is already open and the directory entered, so neither step depends on what
        // nobody may access.
        if (how.unprivileged && geteuid() == 0 && !become_nobody())
            _exit(127);
        // Set after the fork, so the limit binds the child and not the tests; 0 leaves it
        // unchanged.
        const rlimit address_space{how.address_space, how.address_space};
        if (how.address_space != 0 && setrlimit(RLIMIT_AS, &address_space) != 0)
            _exit(127);
        std::vector<char*> argv;
        for (const char* word : std::initializer_list<const char*>{EVALUATE_LAUNCHER})
            argv.push_back(const_cast<char*>(word));
        argv.push_back(const_cast<char*>(EVALUATE_PATH));
        for (const std::string& argument : how.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // The first word is the launcher's if there is one, else the program itself.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

run_result finish_evaluate(const scratch_dir& dir, pid_t child)
{
    int status = 0;
    // Waiting first means the console file is complete when it is read.
    waitpid(child, &status, 0);
    std::ifstream file(console_path(dir), std::ios::binary);
    // A child killed by a signal has no exit status and gives -1.
    run_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                      {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    std::filesystem::remove(console_path(dir));
    return result;
}

run_result run_evaluate(const scratch_dir& dir, const launch& how)
{
    return finish_evaluate(dir, start_evaluate(dir, how));
}

const std::string line_end = EVALUATE_ON_WINDOWS ? "\r\n" : "\n";

std::string posix_process_unavailable()
{
    if (EVALUATE_ON_WINDOWS)
        return "the program is a Windows one, run under wine: POSIX signals, descriptors "
               "and permissions do not reach it";
    return "";
}

std::string unprivileged_launch_unavailable()
{
    if (const std::string reason = posix_process_unavailable(); !reason.empty())
        return reason;
    // Without root the launch drops nothing, so there is nothing to try out.
    if (geteuid() != 0)
        return "";
    pid_t child = fork();
    // Tried in a child because giving up root cannot be undone; access then checks as nobody,
    // whose real user ID setuid has set.
    if (child == 0)
        _exit(become_nobody() && access(EVALUATE_PATH, X_OK) == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return "the tests run as root and cannot start the program as the user nobody";
}

bool runs_under_emulator()
{
    return std::initializer_list<const char*>{EVALUATE_LAUNCHER}.size() != 0;
}

std::string address_space_limit_unavailable()
{
#if defined(__SANITIZE_ADDRESS__)
    return "the program is built with AddressSanitizer, which needs a vast address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "the program is built with AddressSanitizer, which needs a vast address space";
#endif
#endif
    if (runs_under_emulator())
        return "the program runs under an emulator, which needs a vast address space";
    return "";
}

void expect_quiet_success(const run_result& run)
{
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, "");
}

std::string evaluate_input(const std::string& input)
{
    scratch_dir dir;
    dir.write("input.txt", input);
    run_result run = run_evaluate(dir);
    expect_quiet_success(run);
    return dir.read("output.txt");
}
