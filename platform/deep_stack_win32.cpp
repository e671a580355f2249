#include "deep_stack.h"

#include <windows.h>

#include <cfenv>

namespace
{

struct call {
    double (*function)(std::size_t);
    std::size_t stack_bytes;
    std::fenv_t environment;
    double result;
};

// Windows starts a thread in its own floating-point mode, 53-bit precision on
// the x87 unit, where a POSIX thread inherits its creator's: the thread takes
// on the caller's, as the arithmetic expects.
DWORD WINAPI run(void* argument)
{
    call* c = static_cast<call*>(argument);
    std::fesetenv(&c->environment);
    c->result = c->function(c->stack_bytes);
    return 0;
}

// The smallest stack worth a thread of its own, and what the guard pages at
// the end of the calling thread's stack and the function's own frames take
// beyond what it counts.
constexpr std::size_t smallest_stack = std::size_t{1} << 20;
constexpr std::size_t stack_margin = std::size_t{256} << 10;

// Room left on the calling thread's stack: from here down to the start of
// its reservation, which is the lowest address it may grow to.
std::size_t room_on_this_stack()
{
    const char here = 0;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(&here, &region, sizeof region) == 0)
        return 0;
    const std::size_t below =
        static_cast<std::size_t>(&here - static_cast<const char*>(region.AllocationBase));
    return below > stack_margin ? below - stack_margin : 0;
}

}  // namespace

// The stack is reserved, not committed, so only the part that the recursion
// reaches costs memory. Where the address space cannot hold it, as it may not
// in a 32-bit process, a smaller one is asked for, down to a megabyte;
// failing that, the function runs on the caller's stack.
double call_on_stack(std::size_t stack_bytes, double (*function)(std::size_t))
{
    for (std::size_t size = stack_bytes; size >= smallest_stack; size /= 2) {
        call c{function, size, {}, 0};
        std::fegetenv(&c.environment);
        HANDLE thread =
            CreateThread(nullptr, size, run, &c, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!thread)
            continue;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return c.result;
    }
    return function(room_on_this_stack());
}
