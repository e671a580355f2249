// small_stack.h -- calls on threads of their own with small stacks, as a
// host program's worker threads may have: musl gives threads 128 KiB.

#pragma once

#include <cstddef>
#include <functional>

#if defined(_WIN32)
#include <windows.h>
#else
#include <limits.h>
#include <pthread.h>
#endif

#include "sanitizers.h"

// The stack each call gets: 16 KiB, or the least the system allows where
// that is more (Windows reserves whole 64 KiB regions); 128 KiB, musl's
// threads', under AddressSanitizer, whose record of each allocation's calls
// takes kilobytes of the stack it is made on.
inline constexpr std::size_t small_stack_size = built_with_address_sanitizer ? 128 * 1024 : 16 * 1024;

// Runs a call on a new thread with a stack of small_stack_size bytes from
// construction; join() waits for it.
class small_stack_thread
{
public:
    explicit small_stack_thread(std::function<void()> call) : call(std::move(call))
    {
#if defined(_WIN32)
        thread = CreateThread(
            nullptr, small_stack_size, run, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        started = thread != nullptr;
#else
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        std::size_t size = small_stack_size;
        if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN))
            size = PTHREAD_STACK_MIN;
        started = pthread_attr_setstacksize(&attributes, size) == 0 &&
                  pthread_create(&thread, &attributes, run, this) == 0;
        pthread_attr_destroy(&attributes);
#endif
    }
    small_stack_thread(const small_stack_thread&) = delete;
    small_stack_thread& operator=(const small_stack_thread&) = delete;
    ~small_stack_thread() { join(); }

    // Waits for the call; returns false where the thread could not be started.
    bool join()
    {
        if (started && !joined) {
#if defined(_WIN32)
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
#else
            pthread_join(thread, nullptr);
#endif
            joined = true;
        }
        return started;
    }

private:
#if defined(_WIN32)
    static DWORD WINAPI run(void* self)
    {
        static_cast<small_stack_thread*>(self)->call();
        return 0;
    }
    HANDLE thread = nullptr;
#else
    static void* run(void* self)
    {
        static_cast<small_stack_thread*>(self)->call();
        return nullptr;
    }
    pthread_t thread{};
#endif
    std::function<void()> call;
    bool started = false;
    bool joined = false;
};

// Runs call on a thread with a small stack and waits for it; returns false
// where no such thread could be started.
inline bool run_on_a_small_stack(std::function<void()> call)
{
    small_stack_thread thread(std::move(call));
    return thread.join();
}
