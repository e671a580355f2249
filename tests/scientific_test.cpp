// The scientific text of the original's C library, which the result line is
// built from.

#include "runtime/scientific.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "arithmetic/extended.h"

using namespace evaluate::detail;

namespace
{

// Makes NaNs from exact bits, since the expected text depends on sign and payload, which a plain
// literal doesn't spell out.
double from_bits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

struct conversion {
    double value;
    std::string text;
};

class scientific_test : public testing::TestWithParam<conversion>
{
};

// Runs once for each conversion in the two lists below. Comparing text rather than values lets
// -0.0 be told from 0.0.
TEST_P(scientific_test, writes_the_text)
{
    EXPECT_EQ(scientific(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    finite,
    scientific_test,
    testing::Values(conversion{5, "5.000000e+000"},
                    conversion{-5, "-5.000000e+000"},
                    conversion{0.5, "5.000000e-001"},
                    conversion{0.0, "0.000000e+000"},
                    conversion{-0.0, "-0.000000e+000"},
                    conversion{99999996, "1.000000e+008"},
                    conversion{9999999.5, "1.000000e+007"},
                    // The eighth of seventeen digits decides, not the exact value: 1.0000015
                    // is 1.00000149999999998... as a double, but written 1.0000015000000000.
                    conversion{1.0000015, "1.000002e+000"},
                    conversion{12345685, "1.234569e+007"},
                    conversion{1.2345675, "1.234568e+000"},
                    conversion{std::numeric_limits<double>::max(), "1.797693e+308"},
                    conversion{std::numeric_limits<double>::min(), "2.225074e-308"},
                    conversion{std::numeric_limits<double>::denorm_min(), "4.940656e-324"},
                    conversion{-1e-300, "-1.000000e-300"},
                    conversion{1e100, "1.000000e+100"}));

// Zeros pad each name to six characters after the point. The last value has its quiet bit clear,
// yet is still written as QNAN.
INSTANTIATE_TEST_SUITE_P(
    special,
    scientific_test,
    testing::Values(conversion{std::numeric_limits<double>::infinity(), "1.#INF00e+000"},
                    conversion{-std::numeric_limits<double>::infinity(), "-1.#INF00e+000"},
                    conversion{default_nan, "-1.#IND00e+000"},
                    conversion{from_bits(0x7FF8000000000000), "1.#QNAN0e+000"},
                    conversion{from_bits(0xFFF8000000000001), "-1.#QNAN0e+000"},
                    conversion{from_bits(0x7FF0000000000001), "1.#QNAN0e+000"}));

TEST(extended, invalid_operation_gives_the_default_nan)
{
    // Volatile keeps the compiler from working out 0 / 0 beforehand.
    volatile double zero = 0;
    double quotient = extended(zero) / zero;
    // Compares bits because a NaN is unequal even to itself; this also checks sign and payload.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(quotient), std::bit_cast<std::uint64_t>(default_nan));
}

}  // namespace
