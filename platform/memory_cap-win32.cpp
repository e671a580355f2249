// memory_cap-win32.cpp -- the memory cap of system.h on Windows: the
// limits of the process's job object.

#include "system.h"

#include <windows.h>

// Included after windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <limits>

namespace evaluate::detail
{

// Reads the limits of the process's job object: on each process's committed
// memory, on the whole job's, or both. Windows tells only the most the job
// ever committed, not what it has now, so the answer may be low, never high.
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

}  // namespace evaluate::detail
