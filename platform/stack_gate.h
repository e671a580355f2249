// stack_gate.h -- the deep stacks that calls hold at once, shared by both
// systems' sides, and the stack sizes both sides use.

// Where the address space cannot hold a full stack for every call under way,
// a call waits for one instead of running on a smaller stack with a lower
// nesting limit, so the same input gets the same result whatever else the
// process is doing.

#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace evaluate::detail
{

class stack_gate
{
public:
    // Starts a call on a stack of size bytes with start(size), which reserves
    // the stack and starts the call on it, or undoes what it did and returns
    // false; it runs with the gate locked, so no other call reserves in
    // between. While other calls hold stacks, retries a failed size each time
    // one is released; only with none held tries half the size, and half
    // that, down to smallest, since then the address space itself is short,
    // the same on every run. Returns the size started, held until leave; 0,
    // holding nothing, where none started.
    template <class Start>
    std::size_t enter(std::size_t size, std::size_t smallest, Start start)
    {
        std::unique_lock lock(mutex);
        while (!start(size)) {
            if (held > 0) {
                ++waiting;
                released.wait(lock);
                --waiting;
            } else if ((size /= 2) < smallest) {
                return 0;
            }
        }
        ++held;
        return size;
    }

    // Counts a stack released, after its memory is returned to the system.
    void leave()
    {
        {
            const std::lock_guard lock(mutex);
            --held;
        }
        released.notify_all();
    }

    // Counts the calls waiting in enter for a stack to be released.
    std::size_t callers_waiting()
    {
        const std::lock_guard lock(mutex);
        return waiting;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    std::size_t held = 0;
    std::size_t waiting = 0;
};

// The smallest stack worth a thread of its own; with less, the call runs on
// the calling thread's stack.
constexpr std::size_t smallest_stack = std::size_t{1} << 20;

// Leaves this much of the calling thread's stack, where a call runs on it for
// want of a deep one, to what the room counted there does not see: on POSIX,
// which counts the stack's whole limit, the frames above the call and the
// arguments and environment atop the main thread's stack; on Windows, which
// counts from the caller's frame down, the guard pages at the stack's end.
constexpr std::size_t stack_margin = std::size_t{256} << 10;

// Returns the gate of the calls under way, never destroyed, so that a call
// still running on another thread while the process exits finds it.
inline stack_gate& deep_stacks()
{
    static stack_gate& gate = *new stack_gate;
    return gate;
}

}  // namespace evaluate::detail
