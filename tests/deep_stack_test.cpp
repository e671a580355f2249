// The evaluator's stack: as deep as the function is told, and with the
// caller's floating-point mode.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstddef>

#include "arithmetic/extended.h"
#include "platform/system.h"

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

    auto rounding_mode = [](const stack_extent&) { return double(std::fegetround()); };
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const double rounding = call_on_stack(stack, rounding_mode);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(rounding, FE_DOWNWARD);
}

}  // namespace
