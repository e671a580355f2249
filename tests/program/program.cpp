// program.cpp -- starts the built program as a POSIX process: its directory,
// arguments, standard streams, user, address space and control group.

#include "program.h"

#include <evaluate.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/cgroup_memory.h"
#include "sanitizers.h"

namespace
{

// Launches the built program in a forked child, which arranges its own streams, control group,
// user and address space before execv replaces it. start_evaluate and finish_evaluate are two
// halves of one run, joined by the child's pid and a console file whose name both derive from the
// scratch directory. The functions returning a reason let a test find out beforehand whether a
// kind of launch can work here, some by trying it.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// For "/tmp/a" this is "/tmp/a.console". One directory has one such file, truncated at each start,
// so a run must be finished before the next one starts in the same directory.
std::string console_path(const scratch_dir& dir)
{
    return dir.path().string() + ".console";
}

// In a forked child: gives up root for the user nobody. Supplementary groups
// go first, while there is still the right to drop them.
bool become_nobody()
{
    // The group changes before the user, since after setuid the process no longer has the right to
    // change it.
    return setgroups(0, nullptr) == 0 && setgid(nogroup) == 0 && setuid(nobody) == 0;
}

// In a forked child: moves it into the control group whose cgroup.procs this is.
bool join_cgroup(const std::string& cgroup_procs)
{
    int fd = open(cgroup_procs.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string pid = std::to_string(getpid());
    bool joined = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    close(fd);
    return joined;
}

// Tests whether a cgroup v2 file of controllers, a line of names split by
// spaces, lists the memory controller.
bool lists_memory(const std::filesystem::path& controllers)
{
    std::ifstream file(controllers);
    for (std::string name; file >> name;)
        if (name == "memory")
            return true;
    return false;
}

// Where the tests can make a group with a memory limit: below the group in
// which the library finds the process's own, of cgroup v1's memory
// hierarchy, or where there is none of v2's.
struct limit_parent {
    std::filesystem::path group;
    bool v2 = false;
    std::string unavailable;  // why there is none, where there is none
};

limit_parent no_limit_parent(const std::string& why)
{
    return {{}, false, why};
}

limit_parent find_limit_parent()
{
    const std::optional<evaluate::detail::memory_group> own =
        evaluate::detail::own_memory_group("");
    if (!own)
        return no_limit_parent("the tests run in no control group of cgroup v1 or v2 mounted here");
    const std::filesystem::path group = own->mount_point + own->path;
    if (!own->v2)
        return {group, false, ""};
    if (!lists_memory(group / "cgroup.controllers"))
        return no_limit_parent("the tests' cgroup v2 group " + group.string() +
                               " has no memory controller: it is bound to a cgroup v1 "
                               "hierarchy, or not given to the group");
    // Gives the memory controller to the groups below, which a group other
    // than the top one cannot while it holds processes of its own.
    if (!lists_memory(group / "cgroup.subtree_control")) {
        std::ofstream subtree(group / "cgroup.subtree_control");
        subtree << "+memory" << std::flush;
        if (!subtree)
            return no_limit_parent(
                "cannot give the memory controller to the groups below the "
                "tests' cgroup v2 group " +
                group.string() + ", which holds the tests' own process");
    }
    return {group, true, ""};
}

}  // namespace

pid_t start_evaluate(const scratch_dir& dir, const launch& how)
{
    // The console goes to a file beside the directory, so the program's own
    // directory holds only what it writes itself.
    const std::string console = console_path(dir);
    const std::string cgroup_procs =
        how.cgroup.empty() ? "" : (how.cgroup / "cgroup.procs").string();
    pid_t child = fork();
    if (child == 0) {
        int console_fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (console_fd < 0 || chdir(dir.path().c_str()) != 0)
            _exit(127);
        dup2(console_fd, STDOUT_FILENO);
        dup2(console_fd, STDERR_FILENO);
        close(console_fd);
        if (!how.standard_output.empty()) {
            const int output = open(how.standard_output.c_str(), O_WRONLY);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
                _exit(127);
            close(output);
        }
        for (int stream : how.closed_streams) close(stream);
        if (!cgroup_procs.empty() && !join_cgroup(cgroup_procs))
            _exit(127);
        if (how.unprivileged && geteuid() == 0 && !become_nobody())
            _exit(127);
        const rlimit address_space{how.address_space, how.address_space};
        if (how.address_space != 0 && setrlimit(RLIMIT_AS, &address_space) != 0)
            _exit(127);
        // Starts a program on a small stack with no environment: the
        // system puts the environment, and a random gap of up to some
        // kilobytes, on that stack before the program's first frame.
        const rlimit stack{how.stack, how.stack};
        if (how.stack != 0 && (setrlimit(RLIMIT_STACK, &stack) != 0 || clearenv() != 0))
            _exit(127);
        std::vector<char*> argv;
        for (const char* word : std::initializer_list<const char*>{EVALUATE_LAUNCHER})
            argv.push_back(const_cast<char*>(word));
        argv.push_back(const_cast<char*>(EVALUATE_PATH));
        for (const std::string& argument : how.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

run_result finish_evaluate(const scratch_dir& dir, pid_t child)
{
    int status = 0;
    // Waiting first ensures that the program has written all it will before the console is read.
    waitpid(child, &status, 0);
    std::ifstream file(console_path(dir), std::ios::binary);
    run_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                      {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    std::filesystem::remove(console_path(dir));
    return result;
}

run_result run_evaluate(const scratch_dir& dir, const launch& how)
{
    return finish_evaluate(dir, start_evaluate(dir, how));
}

// Initialized at run time, so another file's static initializer may not rely on it.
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
    if (geteuid() != 0)
        return "";
    // Tried in a child because root given up by setuid cannot be regained. access checks the real
    // user, which setuid has changed as well; a program below a directory closed to others fails
    // here.
    pid_t child = fork();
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
    if (built_with_address_sanitizer)
        return "the program is built with AddressSanitizer, which needs a vast address space";
    if (runs_under_emulator())
        return "the program runs under an emulator, which needs a vast address space";
    return "";
}

memory_cgroup::memory_cgroup(std::size_t limit_bytes)
{
    const limit_parent parent = find_limit_parent();
    if (!parent.unavailable.empty())
        throw std::runtime_error(parent.unavailable);
    std::string pattern = (parent.group / "evaluate-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a memory control group in " + parent.group.string() +
                                 ": " + std::strerror(errno));
    group = pattern;
    std::ofstream limit(group / (parent.v2 ? "memory.max" : "memory.limit_in_bytes"));
    limit << limit_bytes << std::flush;
    if (!limit) {
        rmdir(group.c_str());
        throw std::runtime_error("cannot set the limit of a memory control group");
    }
}

memory_cgroup::~memory_cgroup()
{
    // A control group goes by rmdir alone, its files being the kernel's, and only once no process
    // is left in it: finish the program before this object dies.
    rmdir(group.c_str());
}

std::string memory_cgroup_unavailable()
{
    if (runs_under_emulator())
        return "the program runs under an emulator, whose own memory would count against the "
               "limit";
    try {
        // The probe, with a limit of 1 GiB, is removed again on leaving the try block.
        memory_cgroup probe(std::size_t{1} << 30);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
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
    const std::string written = dir.read("output.txt");
    // The returned text keeps its line end, and is returned even when this expectation fails.
    EXPECT_EQ(evaluate::line(input) + line_end, written)
        << "the library's line is not the program's";
    return written;
}
