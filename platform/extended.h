#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// The original ran on the x87 unit, whose every product, quotient, sum and
// difference keeps a 64-bit significand (round to nearest, ties to even) until
// the result is stored as a double. On x86-64 Linux long double is that format
// and the unit starts in that mode with every exception masked; elsewhere, or
// when SOFT_EXTENDED is defined, the same arithmetic is done in software.
#if defined(SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#include "soft_extended.h"
using extended = soft_extended;

// One step of a calculation: a + b, a - b, a * b or a / b, computed in
// extended precision and stored as a double.
inline double sum(double a, double b)
{
    return extended(a) + b;
}
inline double difference(double a, double b)
{
    return extended(a) - b;
}
inline double product(double a, double b)
{
    return extended(a) * b;
}
inline double quotient(double a, double b)
{
    return extended(a) / b;
}

#else
using extended = long double;

// The unit takes a microcode assist of hundreds of cycles to load a subnormal
// double, to compute with an infinity or a NaN, to divide by zero, and to
// store a result that overflows or underflows a double. A step whose operands
// are far enough from those cases goes to the unit at once; any other is
// looked at closely, and one that would be slow is done without the unit,
// with the same bits.
namespace x87
{

// Zero, or a double whose exponent lies in [low, high].
template <int low, int high>
inline bool within(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t biased = bits >> 52 & 0x7FF;
    return biased - (low + 1023) <= std::uint64_t{high - low} || bits << 1 == 0;
}

// Sums of such operands stay below 2^1023, and a sum that is not zero is a
// multiple of 2^-1021, above the smallest normal double.
inline bool addends(double a, double b)
{
    return within<-969, 1021>(a) && within<-969, 1021>(b);
}

// Products and quotients of such operands lie between 2^-1022 and 2^1022.
inline bool factors(double a, double b)
{
    return within<-511, 510>(a) && within<-511, 510>(b);
}

[[gnu::cold]] double sum_in_general(double a, double b);
[[gnu::cold]] double difference_in_general(double a, double b);
[[gnu::cold]] double product_in_general(double a, double b);
[[gnu::cold]] double quotient_in_general(double a, double b);

}  // namespace x87

// One step of a calculation: a + b, a - b, a * b or a / b, computed in
// extended precision and stored as a double.
inline double sum(double a, double b)
{
    return x87::addends(a, b) ? static_cast<double>(extended(a) + b) : x87::sum_in_general(a, b);
}

inline double difference(double a, double b)
{
    return x87::addends(a, b) ? static_cast<double>(extended(a) - b)
                              : x87::difference_in_general(a, b);
}

inline double product(double a, double b)
{
    return x87::factors(a, b) ? static_cast<double>(extended(a) * b)
                              : x87::product_in_general(a, b);
}

inline double quotient(double a, double b)
{
    return x87::factors(a, b) && b != 0 ? static_cast<double>(extended(a) / b)
                                        : x87::quotient_in_general(a, b);
}
#endif

// The NaN the unit produces for an invalid operation such as 0/0: quiet, with
// its sign bit set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();
