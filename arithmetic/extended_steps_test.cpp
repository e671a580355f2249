// extended_steps_test.cpp -- the x87 steps on two doubles, which leave the
// x87 FPU where it would be slow, against the x87 FPU itself.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "arithmetic/extended.h"
#include "mismatches.h"
#include "x87_reference.h"

using namespace evaluate::detail;

namespace
{

std::uint64_t on_the_unit(operation op, double a, double b)
{
    const long double result = apply<long double>(op, a, b);
    return std::bit_cast<std::uint64_t>(static_cast<double>(result));
}

std::uint64_t as_a_step(operation op, double a, double b)
{
    const double result = op == operation::add        ? sum(a, b)
                          : op == operation::subtract ? difference(a, b)
                          : op == operation::multiply ? product(a, b)
                                                      : quotient(a, b);
    return std::bit_cast<std::uint64_t>(result);
}

std::string describe(operation op, double a, double b)
{
    return describe(double_operand(a)) + ' ' + symbol(op) + ' ' + describe(double_operand(b));
}

// Checks that the system starts the x87 FPU in extended precision, as Linux
// does: 1 + 2^-63 is exact there, and 1 + 2^-64 a tie that goes to 1.
TEST(extended_steps, the_unit_keeps_64_bits)
{
    volatile long double one = 1;
    EXPECT_NE(one + 0x1p-63L, one);
    EXPECT_EQ(one + 0x1p-64L, one);
}

// Covers zeros, subnormals, the largest doubles, infinities and NaNs: every
// case off the fast path, and the ordinary ones next to them.
TEST(extended_steps, edge_doubles_give_the_units_bits)
{
    for (double a : edge_doubles())
        for (double b : edge_doubles())
            for (operation op : all_operations)
                EXPECT_EQ(as_a_step(op, a, b), on_the_unit(op, a, b)) << describe(op, a, b);
}

TEST(extended_steps, random_doubles_give_the_units_bits)
{
    std::mt19937_64 random{20261215};
    mismatches found;
    for (const operand_class& kind : operand_classes())
        for (int i = 0; i < 2000 && found.few(); ++i) {
            const operand_pair pair = kind.next(random);
            if (!pair.a.is_double || !pair.b.is_double)
                continue;
            for (operation op : all_operations) {
                const double a = pair.a.value, b = pair.b.value;
                found.check(as_a_step(op, a, b), on_the_unit(op, a, b), [&] {
                    return kind.name + std::string(": ") + describe(op, a, b);
                });
            }
        }
}

// Products and quotients of normal doubles beyond the normal range round
// twice on the x87 FPU, to 64 bits and then to a double, which a single
// rounding of the exact result now and then gets wrong.
TEST(extended_steps, results_beyond_the_normal_doubles_round_twice)
{
    // Draws the operands from the engine's bits by hand: such cases are rare,
    // and a distribution's results differ between C++ libraries, and with
    // them whether any case comes up.
    std::mt19937_64 random{7};
    const auto significand = [&random] {
        return 1 + std::ldexp(static_cast<double>(random() >> 12), -52);
    };
    int rounded_twice = 0;
    for (int i = 0; i < 400000; ++i) {
        const bool small = i % 2 == 0;
        const operation op = i % 4 < 2 ? operation::multiply : operation::divide;
        const double a = std::ldexp(significand(), small ? -1000 : 1000);
        const int scale = (small ? -1 : 1) * (static_cast<int>(random() % 61) + 23);
        const double b = std::ldexp(significand(), op == operation::multiply ? scale : -scale);
        const std::uint64_t expected = on_the_unit(op, a, b);
        const double once = op == operation::multiply ? a * b : a / b;
        rounded_twice += std::bit_cast<std::uint64_t>(once) != expected;
        ASSERT_EQ(as_a_step(op, a, b), expected) << describe(op, a, b);
    }
    EXPECT_GT(rounded_twice, 0) << "no case told the two roundings apart";
}

}  // namespace
