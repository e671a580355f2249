#pragma once

#include <cstddef>

// Calls function on a fresh stack of stack_bytes bytes and returns its result,
// so that deep recursion does not depend on the size of the process's own stack.
double call_on_stack(std::size_t stack_bytes, double (*function)());
