#include "deep_stack.h"

#include <pthread.h>
#include <sys/resource.h>

namespace
{

struct call {
    double (*function)(std::size_t);
    std::size_t stack_bytes;
    double result;
};

void* run(void* argument)
{
    call* c = static_cast<call*>(argument);
    c->result = c->function(c->stack_bytes);
    return nullptr;
}

// The smallest stack worth a thread of its own, and what this thread's frames
// and the program's own may already have taken of the stack it runs on.
constexpr std::size_t smallest_stack = std::size_t{1} << 20;
constexpr std::size_t stack_in_use = std::size_t{256} << 10;

// Room left on the calling thread's stack, as far as its limit tells.
std::size_t room_on_this_stack()
{
    rlimit limit;
    std::size_t size = smallest_stack * 8;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        size = limit.rlim_cur;
    return size > stack_in_use ? size - stack_in_use : 0;
}

}  // namespace

// The stack is a thread's: the system reserves it lazily, so only the part
// that the recursion reaches costs memory. Where the address space is
// limited, a smaller one is asked for, down to a megabyte; failing that, the
// function runs on the caller's stack.
double call_on_stack(std::size_t stack_bytes, double (*function)(std::size_t))
{
    for (std::size_t size = stack_bytes; size >= smallest_stack; size /= 2) {
        call c{function, size, 0};
        pthread_attr_t attributes;
        pthread_t thread;
        pthread_attr_init(&attributes);
        bool started = pthread_attr_setstacksize(&attributes, size) == 0 &&
                       pthread_create(&thread, &attributes, run, &c) == 0;
        pthread_attr_destroy(&attributes);
        if (started) {
            pthread_join(thread, nullptr);
            return c.result;
        }
    }
    return function(room_on_this_stack());
}
