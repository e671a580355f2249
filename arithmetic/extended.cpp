// extended.cpp -- the x87 steps off the fast path: specials, subnormals, and
// results beyond a double.

#include "extended.h"

#include <functional>
#include <type_traits>

namespace evaluate::detail
{

#if EXTENDED_ON_X87

namespace x87
{

namespace
{

// Tests for zero or a normal double, which the x87 FPU loads at full speed.
bool ordinary(double x)
{
    const std::uint64_t biased = exponent_field(x);
    return biased != 0x7FF && (biased != 0 || x == 0);
}

// Tests whether a finite result stores as a double without overflow or
// underflow.
bool fits_double(long double result)
{
    const long double magnitude = std::fabs(result);
    return magnitude == 0 || (magnitude >= DBL_MIN && magnitude <= DBL_MAX);
}

bool subnormal(double x)
{
    return std::fpclassify(x) == FP_SUBNORMAL;
}

// Tests whether double arithmetic gives the x87 FPU's bits: with an infinite
// or NaN operand, or a zero divisor, the result needs no rounding, and both
// give the same infinities, signed zeros and NaN (the default NaN for an
// invalid operation, else the NaN operand quieted). Two NaNs, which the x87
// FPU picks between by significand, and subnormals, which double arithmetic
// may handle slowly, stay in software.
bool exact_in_double(double a, double b, bool zero_divisor)
{
    const bool special = !std::isfinite(a) || !std::isfinite(b) || zero_divisor;
    return special && !(std::isnan(a) && std::isnan(b)) && !subnormal(a) && !subnormal(b);
}

}  // namespace

// Treats a quotient by zero as special too: the x87 FPU takes an assist for it.
template <class Operation>
double in_general(double a, double b, Operation operation)
{
    const bool zero_divisor = std::is_same_v<std::divides<>, Operation> && b == 0;
    if (ordinary(a) && ordinary(b) && !zero_divisor)
        if (const long double result = operation(extended(a), extended(b)); fits_double(result))
            return static_cast<double>(result);
    if (exact_in_double(a, b, zero_divisor))
        return operation(a, b);
    return static_cast<double>(operation(soft_extended(a), soft_extended(b)));
}

template double in_general(double, double, std::plus<>);
template double in_general(double, double, std::minus<>);
template double in_general(double, double, std::multiplies<>);
template double in_general(double, double, std::divides<>);

}  // namespace x87

#endif

}  // namespace evaluate::detail
