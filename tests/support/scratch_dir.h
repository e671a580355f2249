// scratch_dir.h -- a scratch directory of its own for each test.

#pragma once

#include <filesystem>
#include <string>

// Makes a fresh temporary directory, removed with everything in it at the end of the test.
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
