#pragma once

#include "runtime/text_input.h"

namespace evaluate::detail
{

// number: { digit | "." | " " }
// Takes every digit, point and space that comes next and returns their value
// as the original computed it, one character at a time: value <- value *
// multiplier + digit / divisor for each digit, where the multiplier is 10
// before the first point and 1 after it, and the divisor is multiplied by 10
// before each character taken after the point, each step in extended
// precision and the sum rounded to a double. The first other character stays
// in `in`.
double number(text_input& in);

// A plain number read at once from the bytes at start, as most numbers are:
// its value and how many characters it takes, the same as number() finds
// from there; a length of -1 for any other, which number() reads in phases.
// The bytes must go on for text_input::lookahead from start.
struct plain_number {
    double value;
    int length;
};
plain_number plain_number_at(const char* start);

}  // namespace evaluate::detail
