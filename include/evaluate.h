#pragma once

// The evaluate program's evaluator as a library: the value of an arithmetic
// expression and the line the program writes for it, the same to the last
// bit on every machine. No state is kept between calls, and every function
// may be called from several threads at once.
//
//     evaluate::line("2+3*4")   // "1.40000000000000E+0001"

#include <string>
#include <string_view>

namespace evaluate
{

// The value of the expression in an input file holding these bytes, as the
// program computes it: read in text mode (CR LF is a line end, the byte 0x1A
// ends the file), every step with a 64-bit significand, and the indefinite
// NaN where more than a million brackets would be open at once. Expressions
// of ordinary depth run on the caller's stack, taking a few tens of
// kilobytes; deeper ones on a stack of their own. Never throws.
double value(std::string_view input) noexcept;

// The line the program writes for a value, without its line end:
// "1.40000000000000E+0001" for 14.
std::string line(double value);

// line(value(input)): the line the program writes for an input.txt holding
// these bytes, without its line end.
std::string line(std::string_view input);

}  // namespace evaluate
