#include "deep_stack.h"

#include <pthread.h>

namespace
{

struct call {
    double (*function)();
    double result;
};

void* run(void* argument)
{
    call* c = static_cast<call*>(argument);
    c->result = c->function();
    return nullptr;
}

}  // namespace

// The stack is a thread's: the system reserves it lazily, so only the part
// that the recursion reaches costs memory.
double call_on_stack(std::size_t stack_bytes, double (*function)())
{
    call c{function, 0};
    pthread_attr_t attributes;
    pthread_t thread;
    pthread_attr_init(&attributes);
    bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                   pthread_create(&thread, &attributes, run, &c) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        return function();  // no thread to be had: shallow input still evaluates
    pthread_join(thread, nullptr);
    return c.result;
}
