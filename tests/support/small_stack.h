// small_stack.h -- runs a call on a thread of its own with a small stack, as
// a host program's worker thread may have: musl gives threads 128 KiB.

#pragma once

#include <cstddef>
#include <functional>

#include "sanitizers.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <limits.h>
#include <pthread.h>
#endif

// The stack the call gets: 16 KiB, or the least the system allows where
// that is more (Windows reserves whole 64 KiB regions); 128 KiB, musl's
// threads', under AddressSanitizer, whose record of each allocation's calls
// takes kilobytes of the stack it is made on.
inline constexpr std::size_t small_stack_size = built_with_address_sanitizer ? 128 * 1024 : 16 * 1024;

// Runs call on a new thread with a stack of small_stack_size bytes and waits
// for it; returns false where no such thread could be started.
inline bool run_on_a_small_stack(const std::function<void()>& call)
{
#if defined(_WIN32)
    struct start {
        static DWORD WINAPI on_thread(void* argument)
        {
            (*static_cast<const std::function<void()>*>(argument))();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr,
                                 small_stack_size,
                                 start::on_thread,
                                 const_cast<std::function<void()>*>(&call),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 nullptr);
    if (!thread)
        return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
#else
    struct start {
        static void* on_thread(void* argument)
        {
            (*static_cast<const std::function<void()>*>(argument))();
            return nullptr;
        }
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    std::size_t size = small_stack_size;
    if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN))
        size = PTHREAD_STACK_MIN;
    pthread_t thread;
    const bool started =
        pthread_attr_setstacksize(&attributes, size) == 0 &&
        pthread_create(&thread, &attributes, start::on_thread, const_cast<std::function<void()>*>(&call)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
#endif
}
