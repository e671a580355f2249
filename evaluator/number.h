#pragma once

#include "runtime/text_input.h"

namespace evaluate::detail
{

// number: { digit | "." | " " }
// Takes every digit, point and space that comes next and returns their value
// as the x87 program computed it, one character at a time: value <- value *
// multiplier + digit / divisor for each digit, where the multiplier is 10
// before the first point and 1 after it, and the divisor is multiplied by 10
// before each character taken after the point, each step in extended
// precision and the sum rounded to a double. The first other character stays
// in `in`.
inline double number(text_input& in);

// The same for a number whose characters start at `start`, what in.peek()
// has just shown: a caller that looked at them pays for no second look.
double number_at(text_input& in, const char* start);

inline double number(text_input& in)
{
    return number_at(in, in.peek());
}

}  // namespace evaluate::detail
