#include "memory_cap.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <limits>

namespace
{

std::uint64_t left_under(std::uint64_t limit, std::uint64_t used)
{
    return limit > used ? limit - used : 0;
}

}  // namespace

// Windows caps memory through the job object a process runs in: a limit on
// each process's committed memory, on the whole job's, or both. What the job
// has committed now is not told, only the most it ever had, which is taken
// for it: the answer may be less than the truth, never more.
std::uint64_t memory_left_under_cap()
{
    std::uint64_t left = std::numeric_limits<std::uint64_t>::max();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (!QueryInformationJobObject(
            nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr))
        return left;
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) {
        PROCESS_MEMORY_COUNTERS_EX process{};
        process.cb = sizeof process;
        const bool known =
            K32GetProcessMemoryInfo(GetCurrentProcess(),
                                    reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&process),
                                    sizeof process);
        left = left_under(job.ProcessMemoryLimit,
                          known ? process.PrivateUsage : job.ProcessMemoryLimit);
    }
    if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY)
        left = std::min(left, left_under(job.JobMemoryLimit, job.PeakJobMemoryUsed));
    return left;
}
