// scientific_test.cpp -- the line for a double: the 32-bit Windows C
// runtime's scientific text, with eight zeros and a fourth exponent digit.

#include "runtime/scientific.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "arithmetic/extended.h"

using namespace evaluate::detail;

namespace
{

double from_bits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

struct conversion {
    double value;
    std::string line;
};

class scientific_line_test : public testing::TestWithParam<conversion>
{
};

TEST_P(scientific_line_test, writes_the_line)
{
    EXPECT_EQ(scientific_line(GetParam().value), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    finite,
    scientific_line_test,
    testing::Values(conversion{5, "5.00000000000000E+0000"},
                    conversion{-5, "-5.00000000000000E+0000"},
                    conversion{0.5, "5.00000000000000E-0001"},
                    conversion{0.0, "0.00000000000000E+0000"},
                    conversion{-0.0, "-0.00000000000000E+0000"},
                    conversion{99999996, "1.00000000000000E+0008"},
                    conversion{9999999.5, "1.00000000000000E+0007"},
                    // The eighth of seventeen digits decides, not the exact value: 1.0000015
                    // is 1.00000149999999998... as a double, but written 1.0000015000000000.
                    conversion{1.0000015, "1.00000200000000E+0000"},
                    conversion{12345685, "1.23456900000000E+0007"},
                    conversion{1.2345675, "1.23456800000000E+0000"},
                    conversion{std::numeric_limits<double>::max(), "1.79769300000000E+0308"},
                    conversion{std::numeric_limits<double>::min(), "2.22507400000000E-0308"},
                    conversion{std::numeric_limits<double>::denorm_min(), "4.94065600000000E-0324"},
                    conversion{-1e-300, "-1.00000000000000E-0300"},
                    conversion{1e100, "1.00000000000000E+0100"}));

INSTANTIATE_TEST_SUITE_P(
    special,
    scientific_line_test,
    testing::Values(conversion{std::numeric_limits<double>::infinity(), "1.#INF0000000000E+0000"},
                    conversion{-std::numeric_limits<double>::infinity(), "-1.#INF0000000000E+0000"},
                    conversion{default_nan, "-1.#IND0000000000E+0000"},
                    conversion{from_bits(0x7FF8000000000000), "1.#QNAN000000000E+0000"},
                    conversion{from_bits(0xFFF8000000000001), "-1.#QNAN000000000E+0000"},
                    conversion{from_bits(0x7FF0000000000001), "1.#QNAN000000000E+0000"}));

// Makes the line as it was first made, from the C library's "%.16e", which
// glibc and MinGW-w64 round correctly, as the 32-bit Windows runtime did.
std::string line_through_printf(double value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    std::string text;
    if (std::isinf(value)) {
        text = sign + "1.#INF00e+000";
    } else if (std::isnan(value)) {
        text = std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(default_nan)
                   ? "-1.#IND00e+000"
                   : sign + "1.#QNAN0e+000";
    } else {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.16e", std::fabs(value));
        char kept[8] = {
            digits[0], digits[2], digits[3], digits[4], digits[5], digits[6], digits[7], '\0'};
        int exponent = std::atoi(digits + 19);
        if (digits[8] >= '5') {
            int i = 6;
            for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
            if (i >= 0) {
                ++kept[i];
            } else {
                kept[0] = '1';
                ++exponent;
            }
        }
        char runtime_text[32];
        std::snprintf(runtime_text,
                      sizeof runtime_text,
                      "%c.%se%c%03d",
                      kept[0],
                      kept + 1,
                      exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text = sign + runtime_text;
    }
    text.insert(text.length() - 3, 1, '0');
    text.insert(text.length() - 6, "00000000E");
    text.erase(text.length() - 6, 1);
    return text;
}

TEST(scientific_line, is_the_line_through_printf_for_any_bits)
{
    std::mt19937_64 random{20240501};
    for (int i = 0; i < 20000; ++i) {
        const double value = from_bits(random());
        ASSERT_EQ(scientific_line(value), line_through_printf(value)) << std::hexfloat << value;
    }
}

// Values next to where the seventh digit changes: a double within a few steps
// of d.dddddd5 times a power of ten, whose eighth and later digits are 5000...
// or 4999..., and of the powers of ten themselves; and those with a tie in
// the seventeenth digit, such as 2^50 + 0.25, 1125899906842624.25.
TEST(scientific_line, is_the_line_through_printf_next_to_each_rounding)
{
    std::mt19937_64 random{7};
    std::uniform_int_distribution<int> power(-330, 310);
    std::uniform_int_distribution<std::uint32_t> seven(1'000'000, 9'999'999);
    for (int i = 0; i < 4000; ++i) {
        const int p = power(random);
        const double halfway = (seven(random) * 10.0 + 5) * std::pow(10.0, p);
        const double ten = std::pow(10.0, p);
        for (double middle : {halfway, ten, 9'999'999.5 * ten}) {
            double value = middle;
            for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
            for (int step = 0; step < 8; ++step, value = std::nextafter(value, 2 * middle + 1))
                ASSERT_EQ(scientific_line(value), line_through_printf(value))
                    << std::hexfloat << value;
        }
    }
    for (int e = 0; e < 53; ++e) {
        const double tie = std::ldexp(1.0, e) + 0.25;
        EXPECT_EQ(scientific_line(tie), line_through_printf(tie)) << std::hexfloat << tie;
    }
}

// Where the digits are computed with integers, they are those of to_chars, in
// every binade that may be computed so and the next ones: random values, the
// powers of ten and their neighbours, where the first digit moves and the
// seventeen are nines, and ties in the seventeenth digit, m/4 and m/8 for an
// odd m, which both round to even.
TEST(seventeen_digits, are_those_of_to_chars)
{
    std::mt19937_64 random{11};
    for (int b = -12; b <= 56; ++b)
        for (int i = 0; i < 1000; ++i) {
            const double value = std::ldexp(1 + std::ldexp(double(random() >> 12), -52), b);
            ASSERT_EQ(digits_of(value), digits_by_to_chars(value)) << std::hexfloat << value;
        }
    for (int p = -4; p <= 18; ++p) {
        double value = std::pow(10.0, p);
        for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
        for (int step = 0; step < 8; ++step, value = std::nextafter(value, 1e300))
            ASSERT_EQ(digits_of(value), digits_by_to_chars(value)) << std::hexfloat << value;
    }
    for (int i = 0; i < 1000; ++i) {
        const double odd = double((random() >> 11) | 1);
        for (int divisor : {4, 8}) {
            const double value = odd / divisor;
            ASSERT_EQ(digits_of(value), digits_by_to_chars(value)) << std::hexfloat << value;
        }
    }
    const double tie = 0x1p50 + 0.25;  // 1125899906842624.25
    EXPECT_EQ(digits_of(tie), (seventeen_digits{11258999068426242, 15}));
    EXPECT_EQ(digits_of(14), (seventeen_digits{14000000000000000, 1}));
    EXPECT_EQ(digits_of(0), (seventeen_digits{0, 0}));
}

}  // namespace
