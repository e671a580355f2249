#include "extended.h"

#if !defined(SOFT_EXTENDED) && LDBL_MANT_DIG == 64

#include "soft_extended.h"

namespace x87
{

namespace
{

bool subnormal(double x)
{
    return std::fpclassify(x) == FP_SUBNORMAL;
}

// With an infinite or NaN operand, or a zero divisor, the unit's result needs
// no rounding, and plain double arithmetic gives the same bits: the same
// infinities and signed zeros, and the same NaN, for an invalid operation the
// indefinite one, else the NaN operand quieted. Two NaNs the unit chooses
// between by their significands, and subnormal operands double arithmetic may
// handle slowly; those stay in software.
bool exact_in_double(double a, double b, bool zero_divisor)
{
    const bool special = !std::isfinite(a) || !std::isfinite(b) || zero_divisor;
    return special && !(std::isnan(a) && std::isnan(b)) && !subnormal(a) && !subnormal(b);
}

}  // namespace

double sum_in_software(double a, double b)
{
    return exact_in_double(a, b, false) ? a + b : static_cast<double>(soft_extended(a) + b);
}

double difference_in_software(double a, double b)
{
    return exact_in_double(a, b, false) ? a - b : static_cast<double>(soft_extended(a) - b);
}

double product_in_software(double a, double b)
{
    return exact_in_double(a, b, false) ? a * b : static_cast<double>(soft_extended(a) * b);
}

double quotient_in_software(double a, double b)
{
    return exact_in_double(a, b, b == 0) ? a / b : static_cast<double>(soft_extended(a) / b);
}

}  // namespace x87

#endif
