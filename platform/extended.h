#pragma once

#include <cfloat>
#include <limits>

// The original ran on the x87 unit, whose every product, quotient, sum and
// difference keeps a 64-bit significand (round to nearest, ties to even) until
// the result is stored as a double. On x86-64 Linux long double is that format
// and the unit starts in that mode with every exception masked; elsewhere, or
// when SOFT_EXTENDED is defined, the same arithmetic is done in software.
#if defined(SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#include "soft_extended.h"
using extended = soft_extended;
#else
using extended = long double;
#endif

// The NaN the unit produces for an invalid operation such as 0/0: quiet, with
// its sign bit set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();
