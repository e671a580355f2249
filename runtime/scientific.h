#pragma once

#include <string>

namespace evaluate::detail
{

// The text the original's C library wrote for a double in scientific format
// with six digits after the point: "1.400000e+001", at least three exponent
// digits, and "1.#INF00e+000", "-1.#IND00e+000" or "1.#QNAN0e+000" for the
// special values.
std::string scientific(double value);

}  // namespace evaluate::detail
