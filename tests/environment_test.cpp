// How the program meets its directory: missing or odd files, arguments, the
// console and the exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program.h"

namespace
{

// A missing file is at its end from the first read, so the empty input still gives a full line
// holding zero.
TEST(environment, missing_input_gives_zero)
{
    scratch_dir dir;
    run_result run = run_evaluate(dir);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000\n");
}

TEST(environment, previous_output_is_replaced_by_one_line)
{
    scratch_dir dir;
    dir.write("input.txt", "2+3*4");
    // The old text is longer than the result, so writing over it without emptying the file would
    // leave a tail behind.
    dir.write("output.txt", "first line\nsecond line\na third line, longer than the new one\n");
    run_result run = run_evaluate(dir);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(dir.read("output.txt"), "1.40000000000000E+0001\n");
}

TEST(environment, arguments_change_nothing)
{
    scratch_dir dir;
    dir.write("input.txt", "1/3");
    // No other.txt exists here, so taking it as the input would give zero instead of a third.
    run_result run = run_evaluate(dir, {"--help", "other.txt", "-o", "elsewhere"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(dir.read("output.txt"), "3.33333300000000E-0001\n");
}

TEST(environment, output_that_cannot_be_created_is_silent)
{
    scratch_dir dir;
    dir.write("input.txt", "2+3");
    // A directory under the output's name makes creating the file fail whatever the user's
    // permissions.
    std::filesystem::create_directory(dir.path() / "output.txt");
    run_result run = run_evaluate(dir);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "output.txt"));
}

TEST(environment, input_that_is_a_directory_reads_as_empty)
{
    scratch_dir dir;
    // POSIX systems may open a directory and fail only at the read; either failure must count as
    // end of input.
    std::filesystem::create_directory(dir.path() / "input.txt");
    run_result run = run_evaluate(dir);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(dir.read("output.txt"), "0.00000000000000E+0000\n");
}

}  // namespace
