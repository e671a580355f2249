// extended_test.cpp -- the extended arithmetic this build does, on the x87
// FPU or in software, checked on every host.

#include "arithmetic/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace evaluate::detail;

namespace
{

TEST(extended, invalid_operation_gives_the_default_nan)
{
    volatile double zero = 0;
    double quotient = extended(zero) / zero;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(quotient), std::bit_cast<std::uint64_t>(default_nan));
}

}  // namespace
