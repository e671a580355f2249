#pragma once

#include <string_view>

// The value of the expression in an input file holding these bytes, found
// the slow and plain way: the bytes read in text mode one at a time, each
// number a character at a time, every step in the software extended type,
// no table and no fast path. What every fast path must agree with, bit for
// bit, on every input.
double reference_value(std::string_view input);
