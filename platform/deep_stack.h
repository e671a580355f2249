#pragma once

#include <cstddef>

// Calls function on a fresh stack of stack_bytes bytes, or of as many as the
// system grants where it grants fewer, and returns its result. The function
// is told the size of the stack it runs on, so that it can keep within it.
double call_on_stack(std::size_t stack_bytes, double (*function)(std::size_t stack_bytes));
