// number.h -- the grammar's number rule: the value of a run of digits,
// points and spaces, bit for bit as the x87 FPU computes it.

#pragma once

#include "runtime/text_input.h"

namespace evaluate::detail
{

// Reads a number: { digit | "." | " " }. Takes every digit, point and space
// that comes next and returns their value as the one-character reading on
// the x87 FPU gives it: value <- value * multiplier + digit / divisor for
// each digit, the multiplier 10 before the first point and 1 after it, the
// divisor multiplied by 10 before each character taken after the point,
// each step in extended precision and the sum rounded to a double. Leaves
// the first other character in `in`.
inline double number(text_input& in);

// Reads a number whose characters start at `start`, what in.peek() has just
// shown, so that a caller that looked at them pays for no second look.
double number_at(text_input& in, const char* start);

inline double number(text_input& in)
{
    return number_at(in, in.peek());
}

}  // namespace evaluate::detail
