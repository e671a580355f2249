// evaluate.h -- the evaluate library: an arithmetic expression's value and
// the line the program writes for it, the same to the last bit everywhere.

#pragma once

// Keeps no state between calls; every function may be called from several
// threads at once.
//
//     evaluate::line("2+3*4")   // "1.40000000000000E+0001"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "evaluate_api.h"

namespace evaluate
{

// Returns the value of the expression in an input file holding these bytes,
// as the program computes it: read in 32-bit Windows text mode (CR LF is a
// line end, 0x1A ends the file), every step with the x87 FPU's 64-bit
// significand, and its default NaN where more than a million brackets would
// be open at once, or where memory runs out for them first. Takes under
// 8 KiB of the caller's stack at any depth. Never throws.
EVALUATE_API double value(std::string_view input) noexcept;

// Returns the line the program writes for a value, without its line end:
// "1.40000000000000E+0001" for 14.
EVALUATE_API std::string line(double value);

// Refuses a character, which would convert to its code: line('5') would be
// the line of 53.
template <class Character,
          class = std::enable_if_t<std::is_same_v<Character, char> ||
                                   std::is_same_v<Character, signed char> ||
                                   std::is_same_v<Character, unsigned char> ||
                                   std::is_same_v<Character, wchar_t> ||
                                   std::is_same_v<Character, char16_t> ||
                                   std::is_same_v<Character, char32_t>>>
std::string line(Character) = delete;

// What ended an expression. No rule reports an error: the first character
// that none takes ends the expression, and nothing after it is read.
enum class ending : unsigned char {
    character,      // a character no rule takes after an operand: input[length]
    line_end,       // a line end (LF, or CR LF) outside brackets, at input[length]
    end_of_file,    // the byte 0x1A, which ends a text-mode file, at input[length]
    end_of_input,   // the end of the bytes: length is their size
    nesting_limit,  // an opening bracket beyond the nesting limit: the value is NaN
};

// A value and where its expression ended: it took the first `length` bytes
// of the input.
struct evaluation {
    double value;
    std::size_t length;
    evaluate::ending ending;
};

// Returns value(input) and where the expression ended, from the same
// evaluation. Never throws.
EVALUATE_API evaluation evaluation_of(std::string_view input) noexcept;

// Returns line(value(input)): the line the program writes for an input.txt
// holding these bytes, without its line end.
EVALUATE_API std::string line(std::string_view input);

}  // namespace evaluate
