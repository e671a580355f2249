// program.h -- runs the built program in a scratch directory, as the
// black-box tests do.

#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "evaluate_input.h"
#include "scratch_dir.h"

// How the program is started, beyond its directory.
struct launch {
    std::vector<std::string> arguments = {};
    // Standard streams (0, 1 or 2) it starts without; the console captures
    // the ones left open.
    std::vector<int> closed_streams = {};
    // Run as the user nobody when the tests run as root, whom file
    // permissions do not bind.
    bool unprivileged = false;
    // A file its standard output goes to instead of the console, such as
    // /dev/full; empty for the console.
    std::string standard_output = {};
    // A limit on its address space in bytes; 0 for none.
    std::size_t address_space = 0;
    // A limit on its stack in bytes, as ulimit -s sets, with an empty
    // environment; 0 for none.
    std::size_t stack = 0;
    // The directory of a control group it runs in, such as a memory_cgroup's;
    // empty for the tests' own.
    std::filesystem::path cgroup = {};
};

struct run_result {
    int exit_status;      // -1 when the program did not exit normally
    std::string console;  // all it wrote to standard output and standard error
};

// Runs the built program with dir as its current directory.
run_result run_evaluate(const scratch_dir& dir, const launch& how = {});

// Starts the program as run_evaluate does but leaves it running;
// finish_evaluate waits for it.
pid_t start_evaluate(const scratch_dir& dir, const launch& how = {});
run_result finish_evaluate(const scratch_dir& dir, pid_t child);

// Empty when a launch with unprivileged set is bound by file permissions;
// otherwise the reason it is not.
std::string unprivileged_launch_unavailable();

// Empty when the program runs as a POSIX process, whose signals and
// descriptor numbers the tests may use; otherwise the reason it does not.
std::string posix_process_unavailable();

// Tests whether the program runs under an emulator, as a cross build's tests do.
bool runs_under_emulator();

// Empty when a launch with an address space limit can run the program;
// otherwise the reason it cannot.
std::string address_space_limit_unavailable();

// A memory control group with a limit on the memory of what runs in it, made
// below the tests' own group and removed at the end of the test: in cgroup
// v1's memory hierarchy, or where there is none in v2's, whichever the
// program reads its cap from.
class memory_cgroup
{
public:
    explicit memory_cgroup(std::size_t limit_bytes);
    ~memory_cgroup();
    memory_cgroup(const memory_cgroup&) = delete;
    memory_cgroup& operator=(const memory_cgroup&) = delete;

    const std::filesystem::path& path() const { return group; }

private:
    std::filesystem::path group;
};

// Empty when a memory_cgroup can be made and the program run in it under its
// limit; otherwise the reason it cannot.
std::string memory_cgroup_unavailable();

// The program exited with 0 and wrote nothing to the console.
void expect_quiet_success(const run_result& run);
