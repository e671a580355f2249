#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh temporary directory, removed with everything in it at the end of the test.
class scratch_dir
{
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return root; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path root;
};

struct run_result {
    int exit_status;      // -1 when the program did not exit normally
    std::string console;  // all it wrote to standard output and standard error
};

// Runs the built program with dir as its current directory.
run_result run_evaluate(const scratch_dir& dir, const std::vector<std::string>& arguments = {});

// Writes input.txt, runs the program and returns what output.txt then holds.
std::string evaluate_input(const std::string& input);
