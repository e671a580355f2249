// memory_cap-win32_test.cpp -- the memory a Windows process may still take under
// its job object's limits.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <limits>

#include "platform/system.h"

using namespace evaluate::detail;

namespace
{

// A process that no job limits may take any amount; one in a job whose limit
// on each process is set may take less than that limit, and still something,
// since this test's process is far below it. A process can join a job but
// never leave it, so this runs last in its process, in this order.
TEST(memory_cap, follows_the_job_objects_process_limit)
{
    ASSERT_EQ(memory_left_under_cap(), std::numeric_limits<std::uint64_t>::max());

    constexpr std::uint64_t limit = std::uint64_t{1} << 30;
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = limit;
    ASSERT_TRUE(
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
    ASSERT_TRUE(AssignProcessToJobObject(job, GetCurrentProcess()));

    // wine accepts the limits but keeps none of them.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
    ASSERT_TRUE(QueryInformationJobObject(
        job, JobObjectExtendedLimitInformation, &kept, sizeof kept, nullptr));
    if (kept.ProcessMemoryLimit != limit)
        GTEST_SKIP() << "this system does not keep a job object's memory limits, as wine does not";

    const std::uint64_t left = memory_left_under_cap();
    EXPECT_LT(left, limit);
    EXPECT_GT(left, limit / 2);
}

}  // namespace
