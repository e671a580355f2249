// The evaluator's stack: as deep as the function is told, and with the
// caller's floating-point mode.

#include "platform/deep_stack.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstddef>

#include "platform/extended.h"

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

std::size_t told;

// Uses the stack as the evaluator may: up to a kilobyte for each kilobyte it
// is told of, here nine tenths of them.
double descend_as_far_as_told(std::size_t stack_bytes)
{
    told = stack_bytes;
    return descend(stack_bytes / 1024 / 10 * 9);
}

TEST(deep_stack, the_function_may_use_the_stack_it_is_told_of)
{
    for (std::size_t megabytes : {1, 64}) {
        const double depth = call_on_stack(megabytes << 20, descend_as_far_as_told);
        EXPECT_EQ(depth, static_cast<double>(told / 1024 / 10 * 9)) << megabytes << " MiB";
    }
}

// A thread that started in its system's own floating-point mode, as Windows
// starts one, would round 1 + 2^-60 to 1 at 53 bits, or round to nearest
// where the caller rounds down.
volatile double tiny = 0x1p-60;

double extended_sum_minus_one(std::size_t)
{
    return static_cast<double>(extended(1.0) + extended(tiny) - extended(1.0));
}

double rounding_mode(std::size_t)
{
    return std::fegetround();
}

TEST(deep_stack, the_function_computes_in_the_callers_floating_point_mode)
{
    constexpr std::size_t stack = std::size_t{1} << 20;
    EXPECT_EQ(call_on_stack(stack, extended_sum_minus_one), 0x1p-60);

    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const double rounding = call_on_stack(stack, rounding_mode);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(rounding, FE_DOWNWARD);
}

}  // namespace
