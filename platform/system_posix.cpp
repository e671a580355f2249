// system_posix.cpp -- the POSIX side of system.h: the deep stack as a
// thread's, the memory cap of a Linux control group; its files are
// posix_files.cpp's.

#include "system.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "cgroup_memory.h"
#include "stack_gate.h"

namespace evaluate::detail
{

namespace
{

struct call {
    double (*function)(const stack_extent&, void*);
    void* context;
    std::size_t stack_bytes;
    double result;
};

void* run(void* argument)
{
    call* c = static_cast<call*>(argument);
    c->result = c->function(stack_extent::from_here(c->stack_bytes), c->context);
    return nullptr;
}

// Returns the room left on the calling thread's stack, as far as its limit
// tells: 8 MiB, the usual limit, where it has none.
std::size_t room_on_this_stack()
{
    rlimit limit;
    std::size_t size = smallest_stack * 8;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        size = limit.rlim_cur;
    return left_under(size, stack_margin);
}

// Reserves a stack of size bytes, not yet backed by memory, with a guard page
// at its far end. Asks for huge pages beyond the first megabyte, all that most
// evaluations touch: deep recursion then faults once per 2 MiB, not per 4 KiB.
void* reserve_stack(std::size_t size)
{
    void* base = mmap(nullptr,
                      size,
                      PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                      -1,
                      0);
    if (base == MAP_FAILED)
        return nullptr;
    mprotect(base, sysconf(_SC_PAGESIZE), PROT_NONE);
    if (size > 2 * smallest_stack)
        madvise(base, size - smallest_stack, MADV_HUGEPAGE);
    return base;
}

}  // namespace

// Runs the function on a thread, which inherits the caller's floating-point
// mode. Unmaps the stack before it counts as released, so that a call waiting
// for it finds the room. Where even a megabyte cannot be had, runs the
// function on the caller's stack.
double call_on_stack(std::size_t stack_bytes,
                     double (*function)(const stack_extent&, void*),
                     void* context)
{
    call c{function, context, 0, 0};
    void* stack = nullptr;
    pthread_t thread;
    auto start = [&](std::size_t size) {
        stack = reserve_stack(size);
        if (!stack)
            return false;
        c.stack_bytes = size;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        const bool started = pthread_attr_setstack(&attributes, stack, size) == 0 &&
                             pthread_create(&thread, &attributes, run, &c) == 0;
        pthread_attr_destroy(&attributes);
        if (!started)
            munmap(stack, size);
        return started;
    };
    if (deep_stacks().enter(stack_bytes, smallest_stack, start) == 0)
        return function(stack_extent::from_here(room_on_this_stack()), context);
    pthread_join(thread, nullptr);
    munmap(stack, c.stack_bytes);
    deep_stacks().leave();
    return c.result;
}

std::size_t calls_waiting_for_a_stack()
{
    return deep_stacks().callers_waiting();
}

// Reads a Linux control group's memory limit; on systems without control
// groups the files do not exist, and there is no cap.
std::uint64_t memory_left_under_cap()
{
    return cgroup_memory_left("");
}

}  // namespace evaluate::detail
