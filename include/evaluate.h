// evaluate.h -- the evaluate library: an arithmetic expression's value and
// the line the program writes for it, the same to the last bit everywhere.

#pragma once

// Keeps no state between calls; every function may be called from several
// threads at once.
//
//     evaluate::line("2+3*4")   // "1.40000000000000E+0001"

#include <string>
#include <string_view>

namespace evaluate
{

// Returns the value of the expression in an input file holding these bytes,
// as the program computes it: read in 32-bit Windows text mode (CR LF is a
// line end, 0x1A ends the file), every step with the x87 FPU's 64-bit
// significand, and its default NaN where more than a million brackets would
// be open at once. Runs expressions of ordinary depth on the caller's stack,
// taking a few tens of KiB; deeper ones on a stack of their own. Never throws.
double value(std::string_view input) noexcept;

// Returns the line the program writes for a value, without its line end:
// "1.40000000000000E+0001" for 14.
std::string line(double value);

// Returns line(value(input)): the line the program writes for an input.txt
// holding these bytes, without its line end.
std::string line(std::string_view input);

}  // namespace evaluate
