// evaluate_input.h -- the line written for an input, which the tests of
// lines compare: the program's, where it can be started, else the library's.

#pragma once

#include <string>

// The line end the program writes: CR LF from a Windows build, as a 32-bit
// Windows text-mode stream writes it, LF elsewhere.
extern const std::string line_end;

// Writes input.txt, runs the program and returns what output.txt then holds,
// which the library's line for the same bytes must equal. Where no program
// can be started, returns the library's line for the bytes and the line end.
std::string evaluate_input(const std::string& input);
