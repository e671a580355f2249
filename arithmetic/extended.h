#pragma once

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "soft_extended.h"

namespace evaluate::detail
{

// Each step's result, each number and each divisor is rounded to a double
// where it is stored. A compiler that evaluates double expressions at a wider
// precision (FLT_EVAL_METHOD 2, 32-bit x86 without SSE2) keeps them unrounded
// and changes results in the last bit.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "double expressions must be evaluated in double");

// The original ran on the x87 unit, whose every product, quotient, sum and
// difference keeps a 64-bit significand (round to nearest, ties to even) until
// the result is stored as a double. The build finds out whether long double
// is that format here (x86, with GCC or clang) and sets EXTENDED_ON_X87 to 1
// where it is and software arithmetic is not asked for; with 0 the same
// arithmetic is done in software.
#if !defined(EXTENDED_ON_X87)
#error "the build sets EXTENDED_ON_X87"
#endif

// The mode the arithmetic runs in, for as long as this lives: round to
// nearest, every exception masked and, on the x87 unit, a 64-bit significand,
// as the systems built for start a program. The caller's mode comes back at
// the end, so code that calls the evaluator keeps its own.
class extended_mode
{
public:
    extended_mode()
    {
        std::fegetenv(&callers);
        // MinGW's default is whatever the program started with, so there
        // the x87's own is named.
#ifdef FE_PC64_ENV
        std::fesetenv(FE_PC64_ENV);
#else
        std::fesetenv(FE_DFL_ENV);
#endif
    }
    ~extended_mode()
    {
        std::fesetenv(&callers);
    }
    extended_mode(const extended_mode&) = delete;
    extended_mode& operator=(const extended_mode&) = delete;

private:
    std::fenv_t callers;
};

#if !EXTENDED_ON_X87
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

// a + b or a - b, as subtract says.
inline double sum_or_difference(double a, double b, bool subtract)
{
    return subtract ? difference(a, b) : sum(a, b);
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

// A double's biased exponent field: 0 for zeros and subnormals, 0x7FF for
// infinities and NaNs.
inline std::uint64_t exponent_field(double x)
{
    return std::bit_cast<std::uint64_t>(x) >> 52 & 0x7FF;
}

// Whether the exponents of a and b both lie in [low, low + size), size a
// power of two: offset to start from 0, neither has a bit from size up. Zero
// and the specials lie outside every such range.
template <int low, int size>
inline bool both_within(double a, double b)
{
    static_assert(std::has_single_bit(unsigned{size}));
    constexpr std::uint64_t start = low + 1023;
    return ((exponent_field(a) - start) | (exponent_field(b) - start)) < size;
}

// Sums of such operands stay below 2^513, and a sum that is not zero is a
// multiple of 2^-564, far above the smallest normal double.
inline bool addends(double a, double b)
{
    return both_within<-512, 1024>(a, b);
}

// Products and quotients of such operands lie between 2^-512 and 2^512.
inline bool factors(double a, double b)
{
    return both_within<-256, 512>(a, b);
}

// An infinite or NaN a with a normal b: once the running value has become
// infinite or NaN it mostly stays so, and plain double arithmetic gives the
// unit's bits for it without a call.
inline bool special_and_normal(double a, double b)
{
    return exponent_field(a) == 0x7FF && exponent_field(b) - 1 < 0x7FE;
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
    if (x87::addends(a, b))
        return extended(a) + b;
    if (x87::special_and_normal(a, b))
        return a + b;
    return x87::sum_in_general(a, b);
}

inline double difference(double a, double b)
{
    if (x87::addends(a, b))
        return extended(a) - b;
    if (x87::special_and_normal(a, b))
        return a - b;
    return x87::difference_in_general(a, b);
}

inline double product(double a, double b)
{
    if (x87::factors(a, b))
        return extended(a) * b;
    if (x87::special_and_normal(a, b))
        return a * b;
    return x87::product_in_general(a, b);
}

inline double quotient(double a, double b)
{
    if (x87::factors(a, b))
        return extended(a) / b;
    if (x87::special_and_normal(a, b))
        return a / b;
    return x87::quotient_in_general(a, b);
}

// a + b or a - b, as subtract says. The usual cases take no branch on it:
// where b is neither zero nor special, a - b is a + (-b), also for an
// infinite or NaN a.
inline double sum_or_difference(double a, double b, bool subtract)
{
    const double signed_b =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(b) ^ std::uint64_t{subtract} << 63);
    if (x87::addends(a, b))
        return extended(a) + signed_b;
    if (x87::special_and_normal(a, b))
        return a + signed_b;
    return subtract ? x87::difference_in_general(a, b) : x87::sum_in_general(a, b);
}
#endif

// The NaN the unit produces for an invalid operation such as 0/0: quiet, with
// its sign bit set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();

}  // namespace evaluate::detail
