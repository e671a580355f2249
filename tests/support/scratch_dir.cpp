// scratch_dir.cpp -- scratch directories: made under the system's temporary
// directory with a random name, and removed with all they hold.

#include "scratch_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

// Named at random, as the tests of several builds may run at once, and
// private to its owner; a name already taken is drawn again. In standard C++
// alone, for the tests built for Windows too.
scratch_dir::scratch_dir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("evaluate-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            root = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary directory");
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    std::filesystem::permissions(
        root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
}

void scratch_dir::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream(root / name, std::ios::binary) << bytes;
}

std::string scratch_dir::read(const std::string& name) const
{
    std::ifstream file(root / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
