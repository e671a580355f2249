// evaluate_c.h -- the evaluate library's C interface, for C99 and C++: the
// value of an arithmetic expression and the line the evaluate program writes
// for it, the same to the last bit on every machine. No state is kept between
// calls, any thread may call at any time, and no call allocates memory for the
// line or lets an error escape.
//
//     char line[EVALUATE_LINE_SIZE];
//     evaluate_line("2+3*4", 5, line, sizeof line);  // "1.40000000000000E+0001"
//
// The shared library brings the C++ runtime it needs; a C program that links
// the static one links with the C++ compiler, or adds its C++ runtime.

#ifndef EVALUATE_C_H
#define EVALUATE_C_H

#include <stddef.h>

#include "evaluate_api.h"

// The size of a buffer that holds every line with its terminating NUL: the
// longest lines have 23 characters, as "-1.#QNAN000000000E+0000" and
// "-1.40000000000000E+0001".
#define EVALUATE_LINE_SIZE 24

// The calls let no exception out: C++ callers see them noexcept.
#ifdef __cplusplus
#define EVALUATE_NOEXCEPT noexcept
extern "C" {
#else
#define EVALUATE_NOEXCEPT
#endif

// What ended an expression. No rule reports an error: the first character
// that none takes ends the expression, and nothing after it is read.
typedef enum evaluate_ending {
    EVALUATE_CHARACTER,      // a character no rule takes after an operand: input[length]
    EVALUATE_LINE_END,       // a line end (LF, or CR LF) outside brackets, at input[length]
    EVALUATE_END_OF_FILE,    // the byte 0x1A, which ends a text-mode file, at input[length]
    EVALUATE_END_OF_INPUT,   // the end of the bytes: length is their size
    EVALUATE_NESTING_LIMIT,  // an opening bracket beyond the nesting limit: the value is NaN
} evaluate_ending;

// A value and where its expression ended: it took the first `length` bytes
// of the input.
typedef struct evaluate_evaluation {
    double value;
    size_t length;
    evaluate_ending ending;
} evaluate_evaluation;

// The value of the expression in an input file holding the `size` bytes at
// `input`, NUL bytes included, as the program computes it: read in text mode
// (CR LF is a line end, the byte 0x1A ends the file), every step with a 64-bit
// significand, and the indefinite NaN where more than a million brackets
// would be open at once. `input` may be null where `size` is 0.
EVALUATE_API double evaluate_value(const char* input, size_t size) EVALUATE_NOEXCEPT;

// evaluate_value(input, size), and where the expression ended, from the same
// evaluation.
EVALUATE_API evaluate_evaluation evaluate_evaluation_of(const char* input, size_t size) EVALUATE_NOEXCEPT;

// Writes the line the program writes for a value, without its line end, as a
// string into the `line_size` bytes at `line`, and returns its length. Where
// the line and its NUL do not fit, returns 0 (no line is empty) and writes
// only the NUL, if line_size is not 0. EVALUATE_LINE_SIZE bytes always fit.
EVALUATE_API size_t evaluate_line_of_value(double value, char* line, size_t line_size) EVALUATE_NOEXCEPT;

// evaluate_line_of_value(evaluate_value(input, size), line, line_size): the
// line the program writes for an input.txt holding these bytes.
EVALUATE_API size_t evaluate_line(const char* input, size_t size, char* line, size_t line_size)
    EVALUATE_NOEXCEPT;

// The library's version, "major.minor.patch".
EVALUATE_API const char* evaluate_version(void) EVALUATE_NOEXCEPT;

#ifdef __cplusplus
}
#endif
#undef EVALUATE_NOEXCEPT

#endif
