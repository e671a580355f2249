// rounded_once_test.cpp -- the tests that let a step be the double
// operation, at the edges of what they let through: exact results built to
// lie on, just inside and just outside a double rounding's reach, at every
// range of exponents, against the software type and, where long double is
// the x87 format, the x87 FPU.

#include "arithmetic/rounded_once.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "arithmetic/extended.h"

using namespace evaluate::detail;

namespace
{

enum class step { sum, difference, product, quotient };

// Where the exact result lies from the double it rounds to once, r, in
// ulps of the double below |r|: inside the reach of the x87's two
// roundings (which begins at 1/2 - 2^-12), or short of it.
enum class reach {
    short_of_it,  // far enough that the double operation must be let through
    within,       // the step must fall back
    either        // between the quotient's rounded bound and the reach
};

struct step_case {
    std::string name;
    step op;
    double a, b;
    reach where;
};

constexpr std::uint64_t two_52 = std::uint64_t{1} << 52;

// Distances from a double in 2^-52 ulps, about the start of the reach,
// 2^51 - 2^40 (1/2 - 2^-12), and about the midpoint, 2^51.
const std::int64_t reach_start = (std::int64_t{1} << 51) - (std::int64_t{1} << 40);
const std::int64_t midpoint = std::int64_t{1} << 51;
struct offset {
    std::int64_t in_2_52nds;
    reach where;
};
const offset offsets[] = {
    {reach_start - (std::int64_t{1} << 20), reach::short_of_it},
    {reach_start - 1, reach::short_of_it},
    {reach_start, reach::within},
    {reach_start + 1, reach::within},
    {midpoint - 1, reach::within},
    {midpoint, reach::within},
    {midpoint + 1, reach::within},
    {2 * midpoint - reach_start - 1, reach::within},
    {2 * midpoint - reach_start, reach::within},
    {2 * midpoint - reach_start + 1, reach::short_of_it},
    {2 * midpoint - reach_start + (std::int64_t{1} << 20), reach::short_of_it},
    {std::int64_t{1} << 49, reach::short_of_it},
};

// Powers of two that move a case through the exponents: the results of the
// cases below lie about 2^scale, the operands of products and quotients
// about 2^(scale / 2) and its inverse.
const int scales[] = {-1070, -1000, -962, -960, -959, -900, -600, -100, 0,
                      1,     52,    300,  600,  960,  1000, 1021, 1022, 1023};

std::string case_name(const char* kind, int e, std::int64_t k)
{
    std::string name = kind;
    name += std::to_string(e);
    name += " k";
    name += std::to_string(k);
    return name;
}

// a + b: a double m 2^(e-52) and an addend of k 2^-52 of its ulp, below or
// above it; also 2^e less k 2^-53 of its ulp, as 2^e's ulp below is half.
void add_sums(std::vector<step_case>& cases)
{
    for (int e : scales)
        for (const offset& o : offsets)
            for (double sign : {1.0, -1.0}) {
                const double ulp = std::ldexp(1.0, e - 52);
                const double a = sign * std::ldexp(static_cast<double>(two_52 + 0x12345), e - 52);
                const double addend = static_cast<double>(o.in_2_52nds) * std::ldexp(ulp, -52);
                const std::string name = case_name("e", e, o.in_2_52nds);
                cases.push_back({"sum above " + name, step::sum, a, sign * addend, o.where});
                cases.push_back({"difference below " + name, step::difference, a, sign * addend,
                                 o.where});
                const double power = sign * std::ldexp(1.0, e);
                cases.push_back({"below a power " + name, step::sum, power,
                                 -sign * addend / 2, o.where});
            }
}

// (2^52 + p) (2^52 + 1) = 2^104 + (p + 1) 2^52 + p: the product lies p 2^-52
// of an ulp above 2^52 + p + 1.
void add_products(std::vector<step_case>& cases)
{
    for (int e : scales)
        for (const offset& o : offsets)
            for (double sign : {1.0, -1.0}) {
                const int ea = e / 2 - 52, eb = e - e / 2 - 52;
                const double a = sign * std::ldexp(static_cast<double>(two_52 + o.in_2_52nds), ea);
                const double b = std::ldexp(static_cast<double>(two_52 + 1), eb);
                cases.push_back({case_name("product e", e, o.in_2_52nds), step::product, a, b, o.where});
            }
}

// (2^52 + 1 + k) / (2^52 + 1) = 1 + (k - phi) 2^-52, phi = k / (2^52 + 1):
// the quotient lies phi of an ulp below 1 + k 2^-52. No quotient of such
// odd numbers lies on a dyadic bound, so phi is compared with the bounds
// exactly, in integers: the reach starts at 2047/4096, and the test with its
// rounded product lets through what lies short of 1023/2048.
void add_quotients(std::vector<step_case>& cases)
{
    const std::uint64_t divisor = two_52 + 1;
    auto where = [&](std::uint64_t k) {
        const std::uint64_t from_half = 2 * k > divisor ? divisor - k : k;  // phi or 1 - phi
        if (4096 * from_half >= 2047 * divisor)
            return reach::within;
        return 2048 * from_half < 1023 * divisor ? reach::short_of_it : reach::either;
    };
    const std::uint64_t ks[] = {
        divisor * 1023 / 2048 - 1, divisor * 1023 / 2048 + 1, divisor * 2047 / 4096 - 1,
        divisor * 2047 / 4096,     divisor * 2047 / 4096 + 1, divisor / 2,
        divisor / 2 + 1,           divisor - divisor * 2047 / 4096 - 1,
        divisor - divisor * 2047 / 4096,
        divisor - divisor * 2047 / 4096 + 1,
        divisor - divisor * 1023 / 2048 + 1,
        divisor / 3};
    for (int e : scales)
        for (std::uint64_t k : ks)
            for (double sign : {1.0, -1.0}) {
                const int ea = e / 2, eb = e / 2 - e;
                const double a = sign * std::ldexp(static_cast<double>(divisor + k), ea - 52);
                const double b = std::ldexp(static_cast<double>(divisor), eb - 52);
                cases.push_back({case_name("quotient e", e, static_cast<std::int64_t>(k)), step::quotient,
                                 a, b, where(k)});
            }
}

std::vector<step_case> boundary_cases()
{
    std::vector<step_case> cases;
    add_sums(cases);
    add_products(cases);
    add_quotients(cases);
    return cases;
}

double as_a_step(step op, double a, double b)
{
    switch (op) {
        case step::sum:
            return sum(a, b);
        case step::difference:
            return difference(a, b);
        case step::product:
            return product(a, b);
        case step::quotient:
            return quotient(a, b);
    }
    return 0;
}

// The step computed in Number and stored as a double: rounded once where
// Number is double.
template <class Number>
double stored(step op, Number a, double b)
{
    switch (op) {
        case step::sum:
            return static_cast<double>(a + b);
        case step::difference:
            return static_cast<double>(a - b);
        case step::product:
            return static_cast<double>(a * b);
        case step::quotient:
            return static_cast<double>(a / b);
    }
    return 0;
}

bool lets_through(step op, double a, double b)
{
    const double r = stored(op, a, b);
    switch (op) {
        case step::sum:
            return rounded_once::sum(a, b, r);
        case step::difference:
            return rounded_once::sum(a, -b, r);
        case step::product:
            return rounded_once::product(a, b, r);
        case step::quotient:
            return rounded_once::quotient(a, b, r);
    }
    return false;
}

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Tells whether a case is one whose test must let the double operation
// through: a result in [2^-960, 2^1023) and, for quotients, a dividend of
// 2^-960 or more; without a fused multiply-add the factors of Dekker's
// product must lie within [2^-480, 2^544) too.
bool must_let_through(const step_case& c)
{
    const double r = stored(c.op, c.a, c.b);
    const int er = std::ilogb(r);
    bool covered = r != 0 && std::isfinite(r) && er >= -960 && er < 1023;
    auto moderate = [](double x) { return std::ilogb(x) >= -480 && std::ilogb(x) < 544; };
    if (c.op == step::quotient)
        covered = covered && std::ilogb(c.a) >= -960 &&
                  (rounded_once::fused_multiply_add || (moderate(r) && moderate(c.b)));
    if (c.op == step::product && !rounded_once::fused_multiply_add)
        covered = covered && moderate(c.a) && moderate(c.b);
    return covered && c.where == reach::short_of_it;
}

TEST(rounded_once, falls_back_within_the_reach_of_two_roundings)
{
    const extended_mode mode;
    for (const step_case& c : boundary_cases())
        if (c.where == reach::within) {
            EXPECT_FALSE(lets_through(c.op, c.a, c.b)) << c.name;
        }
}

TEST(rounded_once, lets_the_double_operation_through_short_of_it)
{
    const extended_mode mode;
    for (const step_case& c : boundary_cases())
        if (must_let_through(c)) {
            EXPECT_TRUE(lets_through(c.op, c.a, c.b)) << c.name;
        }
}

// The steps give the software type's bits on every case, and the x87
// FPU's where long double is its format; some cases within the reach round
// otherwise than once, so a test that let them through would fail here.
TEST(rounded_once, steps_at_the_edges_give_the_extended_bits)
{
    const extended_mode mode;
    int rounded_otherwise = 0;
    for (const step_case& c : boundary_cases()) {
        const double expected = stored(c.op, soft_extended(c.a), c.b);
        EXPECT_EQ(bits(as_a_step(c.op, c.a, c.b)), bits(expected)) << c.name;
        if constexpr (std::numeric_limits<long double>::digits == 64) {
            EXPECT_EQ(bits(stored(c.op, static_cast<long double>(c.a), c.b)), bits(expected))
                << c.name;
        }
        rounded_otherwise += bits(stored(c.op, c.a, c.b)) != bits(expected);
    }
    EXPECT_GT(rounded_otherwise, 0);
}

}  // namespace
