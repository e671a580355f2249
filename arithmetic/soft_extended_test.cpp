// soft_extended_test.cpp -- soft_extended against the x87 FPU's long double,
// bit for bit in the extended result and in the double it stores as.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>

#include "mismatches.h"
#include "x87_reference.h"

namespace
{

// Bounds each parameterized test's loop, which also ends as soon as found.few() turns false, so a
// broad failure does not run through all the pairs.
constexpr int pairs_per_class = 20000;

class soft_extended_test : public testing::TestWithParam<operand_class>
{
protected:
    // GoogleTest builds a new fixture for each test, so every test and operand class restarts from
    // this seed, and a failure comes back on the next run whichever tests are selected.
    std::mt19937_64 random{20260417};
};

TEST_P(soft_extended_test, loads_doubles_as_the_unit_does)
{
    mismatches found;
    for (int i = 0; i < pairs_per_class && found.few(); ++i) {
        const operand_pair pair = GetParam().next(random);
        for (const operand& o : {pair.a, pair.b}) {
            const x87_parts expected = loaded_by_hardware(o);
            const x87_parts actual = loaded_by_software(o);
            // A load yields no stored double, so the outcome's second field is just 0 to fit
            // describe; only the extended parts are compared. The lambda puts off building the
            // text until check calls it.
            found.check(actual, expected, [&] {
                return describe(o) + ": " + describe(outcome{actual, 0}) + ", the unit " +
                       describe(outcome{expected, 0});
            });
        }
    }
}

TEST_P(soft_extended_test, stores_extended_operands_as_the_unit_does)
{
    mismatches found;
    for (int i = 0; i < pairs_per_class && found.few(); ++i) {
        const operand_pair pair = GetParam().next(random);
        for (const operand& o : {pair.a, pair.b}) {
            // A double operand is skipped here, since its bits are compared on loading instead; a
            // class that draws only doubles passes this test without a check.
            if (o.is_double)
                continue;
            const std::uint64_t expected = stored_by_hardware(o.parts);
            const std::uint64_t actual = stored_by_software(o.parts);
            found.check(actual, expected, [&] {
                // Here the extended half is the empty filler, and the stored double's bits are
                // what counts.
                return describe(o) + ": " + describe(outcome{{}, actual}) + ", the unit " +
                       describe(outcome{{}, expected});
            });
        }
    }
}

TEST_P(soft_extended_test, computes_as_the_unit_does)
{
    mismatches found;
    for (int i = 0; i < pairs_per_class && found.few(); ++i) {
        const operand_pair pair = GetParam().next(random);
        for (operation op : all_operations) {
            const outcome expected = on_hardware(op, pair.a, pair.b);
            const outcome actual = on_software(op, pair.a, pair.b);
            found.check(actual, expected, [&] {
                return describe(pair.a) + ' ' + symbol(op) + ' ' + describe(pair.b) + ": " +
                       describe(actual) + ", the unit " + describe(expected);
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(operands,
                         soft_extended_test,
                         testing::ValuesIn(operand_classes()),
                         [](const testing::TestParamInfo<operand_class>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and wants them unique, so each operand class's name must keep
                             // to that.
                             return std::string(info.param.name);
                         });

// Every pair of the edge doubles, in both orders, through every operation.
TEST(soft_extended, edge_doubles_combine_as_on_the_unit)
{
    for (double x : edge_doubles()) {
        for (double y : edge_doubles()) {
            for (operation op : all_operations) {
                const operand a = double_operand(x);
                const operand b = double_operand(y);
                // EXPECT_EQ does not end the test, so one run lists every failing combination.
                EXPECT_EQ(on_software(op, a, b), on_hardware(op, a, b))
                    << describe(a) << ' ' << symbol(op) << ' ' << describe(b);
            }
        }
    }
}

TEST(soft_extended, loads_ints_as_the_unit_does)
{
    // The smallest int is the edge case: its magnitude, 2147483648, does not fit an int, so
    // negating it before widening would overflow. A long double holds each int exactly, so no
    // rounding enters.
    for (int i : {0,
                  1,
                  -1,
                  9,
                  10,
                  -12345,
                  std::numeric_limits<int>::max(),
                  std::numeric_limits<int>::min()})
        EXPECT_EQ(parts_of(soft_extended(i)), parts_of(static_cast<long double>(i))) << i;
}

TEST(soft_extended, stores_as_a_double_as_the_unit_does)
{
    std::mt19937_64 random{20260418};
    mismatches found;
    for (int i = 0; i < 100000 && found.few(); ++i) {
        const x87_parts value = near_double_limits(random);
        const std::uint64_t expected = stored_by_hardware(value);
        const std::uint64_t actual = stored_by_software(value);
        found.check(actual, expected, [&] {
            return describe(extended_operand(value)) + ": " + describe(outcome{{}, actual}) +
                   ", the unit " + describe(outcome{{}, expected});
        });
    }
}

// Shows that the operations work in a constant expression; no table is built
// that way, though: the number reader makes its tables at run time.
static_assert(static_cast<double>(soft_extended(1) / 3.0 * 3.0) == 1.0);
// From 2^63 on, neighbouring 64-bit significands are 1 apart, so adding 1024.5 lands halfway
// between 1024 and 1025 above 2^63, and the tie goes to the even 1024. Doubles are 2048 apart
// there and would give 2048.
static_assert(static_cast<double>(soft_extended(0x1p63) + 1024.5 - 0x1p63) == 1024);

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the parameter
// type's own namespace; without it, a failure could show the parameter as raw bytes.
void PrintTo(const operand_class& c, std::ostream* out)
{
    *out << c.name;
}
