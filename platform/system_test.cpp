// system_test.cpp -- the deep stack: as deep as the function is told, in the
// caller's floating-point mode, and as deep for a call that waits for room.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstddef>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#endif

#include "arithmetic/extended.h"
#include "platform/system.h"
#include "sanitizers.h"
#include "target_limits.h"

using namespace evaluate::detail;

namespace
{

// Recurses depth times through frames of almost a kilobyte, each touching
// the stack below the last.
[[gnu::noinline]] double descend(std::size_t depth)
{
    volatile char frame[900];
    frame[0] = 1;
    if (depth == 0)
        return 0;
    return descend(depth - 1) + frame[0];
}

// The function may use up to a kilobyte for each kilobyte it is told of, as
// the evaluator may: here nine tenths of them. What it has taken is told too.
TEST(deep_stack, the_function_may_use_the_stack_it_is_told_of)
{
    for (std::size_t megabytes : {1, 64}) {
        std::size_t told = 0;
        std::size_t in_use_at_start = 0;
        auto descend_as_far_as_told = [&](const stack_extent& stack) {
            told = stack.size();
            in_use_at_start = stack.in_use();
            return descend(stack.size() / 1024 / 10 * 9);
        };
        const double depth = call_on_stack(megabytes << 20, descend_as_far_as_told);
        EXPECT_EQ(depth, static_cast<double>(told / 1024 / 10 * 9)) << megabytes << " MiB";
        EXPECT_LT(in_use_at_start, std::size_t{4096}) << megabytes << " MiB";
    }
}

// Deeper frames have taken more of the stack: at least a return address and
// a frame pointer each, at most their size and some (a sanitizer may keep the
// array elsewhere).
[[gnu::noinline]] std::size_t in_use_below(const stack_extent& stack, int frames)
{
    volatile char frame[1000];
    frame[0] = 0;
    if (frames == 0)
        return stack.in_use() + frame[0];
    return in_use_below(stack, frames - 1) + frame[0];
}

TEST(deep_stack, in_use_grows_with_the_frames)
{
    auto measure = [](const stack_extent& stack) {
        return static_cast<double>(in_use_below(stack, 100) - in_use_below(stack, 0));
    };
    const double grown = call_on_stack(std::size_t{1} << 20, measure);
    EXPECT_GE(grown, 100 * 16.0);
    EXPECT_LT(grown, 100 * 4000.0);
}

// A thread that started in its system's own floating-point mode, as Windows
// starts one, would round 1 + 2^-60 to 1 at 53 bits, or round to nearest
// where the caller rounds down.
volatile double tiny = 0x1p-60;

TEST(deep_stack, the_function_computes_in_the_callers_floating_point_mode)
{
    constexpr std::size_t stack = std::size_t{1} << 20;
    auto extended_sum_minus_one = [](const stack_extent&) {
        return static_cast<double>(extended(1.0) + extended(tiny) - extended(1.0));
    };
    EXPECT_EQ(call_on_stack(stack, extended_sum_minus_one), 0x1p-60);
}

TEST(deep_stack, the_function_rounds_as_the_caller_does)
{
    if (const std::string unavailable = floating_point_environment_unavailable();
        !unavailable.empty())
        GTEST_SKIP() << unavailable;
    constexpr std::size_t stack = std::size_t{1} << 20;
    auto rounding_mode = [](const stack_extent&) { return double(std::fegetround()); };
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const double rounding = call_on_stack(stack, rounding_mode);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(rounding, FE_DOWNWARD);
}

#if !defined(_WIN32)

// Returns why this process cannot limit its own address space to test with, if it cannot.
std::string own_address_space_limit_unavailable()
{
    if (built_with_address_sanitizer)
        return "built with AddressSanitizer, which needs a vast address space";
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        return unavailable;
    if (UNDER_EMULATOR)
        return "the tests run under an emulator, which needs a vast address space";
    return "";
}

// Runs the calls in a child process, which GoogleTest forks where it can:
// nowhere under WebAssembly.
#if GTEST_HAS_DEATH_TEST

// Returns the address space this process has mapped, as its limit counts it.
std::size_t address_space_in_use()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// In a child process: one call holds a full stack until let go; the address
// space is then limited to what it holds and half a full stack more, and a
// second call starts, which must wait for the first's stack, not take a
// smaller one. Exits with 0 where both ran on full stacks.
[[noreturn]] void second_call_waits_for_the_firsts_stack()
{
    constexpr std::size_t full = std::size_t{1} << 30;
    std::latch holding(1), let_go(1);
    std::size_t first_size = 0, second_size = 0;
    std::thread first([&] {
        auto hold = [&](const stack_extent& stack) {
            first_size = stack.size();
            holding.count_down();
            let_go.wait();
            return 0.0;
        };
        call_on_stack(full, hold);
    });
    holding.wait();

    const std::size_t limit = address_space_in_use() + full / 2;
    const rlimit address_space{limit, limit};
    if (setrlimit(RLIMIT_AS, &address_space) != 0) {
        std::fprintf(stderr, "cannot limit the address space\n");
        std::_Exit(2);
    }
    std::atomic<bool> second_done = false;
    std::thread second([&] {
        auto take = [&](const stack_extent& stack) {
            second_size = stack.size();
            return 0.0;
        };
        call_on_stack(full, take);
        second_done = true;
    });
    while (calls_waiting_for_a_stack() == 0 && !second_done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool waited = !second_done;
    let_go.count_down();
    first.join();
    second.join();
    std::fprintf(stderr,
                 "first stack %zu bytes, second %zu bytes, %s\n",
                 first_size,
                 second_size,
                 waited ? "after waiting" : "without waiting");
    std::_Exit(waited && first_size == full && second_size == full ? 0 : 1);
}

#endif

// Where the address space holds one full stack at a time, calls take turns
// at it, each with the whole depth, as they would one after another.
TEST(deep_stack, a_call_waits_for_room_for_a_full_stack)
{
    const std::string unavailable = own_address_space_limit_unavailable();
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
#if GTEST_HAS_DEATH_TEST
    EXPECT_EXIT(second_call_waits_for_the_firsts_stack(), testing::ExitedWithCode(0), "");
#endif
}

#endif

}  // namespace
