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
// store a result that overflows or underflows a double. A step that would is
// done by the software type instead, which gives the same bits, so that no
// input makes the arithmetic slow.
namespace x87
{

// Zero or a normal double.
inline bool ordinary(double x)
{
    const std::uint64_t biased = std::bit_cast<std::uint64_t>(x) >> 52 & 0x7FF;
    return biased != 0x7FF && (biased != 0 || x == 0);
}

// Whether a finite result stores as a double without overflow or underflow.
inline bool fits_double(long double result)
{
    const long double magnitude = std::fabs(result);
    return magnitude == 0 || (magnitude >= DBL_MIN && magnitude <= DBL_MAX);
}

[[gnu::cold]] double sum_in_software(double a, double b);
[[gnu::cold]] double difference_in_software(double a, double b);
[[gnu::cold]] double product_in_software(double a, double b);
[[gnu::cold]] double quotient_in_software(double a, double b);

}  // namespace x87

// One step of a calculation: a + b, a - b, a * b or a / b, computed in
// extended precision and stored as a double.
inline double sum(double a, double b)
{
    if (x87::ordinary(a) && x87::ordinary(b))
        if (const long double result = extended(a) + b; x87::fits_double(result))
            return static_cast<double>(result);
    return x87::sum_in_software(a, b);
}

inline double difference(double a, double b)
{
    if (x87::ordinary(a) && x87::ordinary(b))
        if (const long double result = extended(a) - b; x87::fits_double(result))
            return static_cast<double>(result);
    return x87::difference_in_software(a, b);
}

inline double product(double a, double b)
{
    if (x87::ordinary(a) && x87::ordinary(b))
        if (const long double result = extended(a) * b; x87::fits_double(result))
            return static_cast<double>(result);
    return x87::product_in_software(a, b);
}

inline double quotient(double a, double b)
{
    if (x87::ordinary(a) && x87::ordinary(b) && b != 0)
        if (const long double result = extended(a) / b; x87::fits_double(result))
            return static_cast<double>(result);
    return x87::quotient_in_software(a, b);
}
#endif

// The NaN the unit produces for an invalid operation such as 0/0: quiet, with
// its sign bit set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();
