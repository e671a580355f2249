// deep_stack_brackets.h -- how many brackets the deep stack holds, for the
// unit tests that nest deeper than a short one would.

#pragma once

#include <cstddef>

#include "evaluator/nesting.h"
#include "platform/system.h"

// Returns the brackets the deep stack that the system grants holds at the
// nesting budget's count: a million, or fewer where it grants less, as the
// WebAssembly side does.
inline std::size_t brackets_the_deep_stack_holds()
{
    using namespace evaluate::detail;
    auto stack_told = [](const stack_extent& stack) { return static_cast<double>(stack.size()); };
    const auto brackets = static_cast<std::size_t>(
        call_on_stack(nesting_budget::full_stack, stack_told) / nesting_budget::stack_per_bracket);
    return brackets < nesting_budget::max_open_brackets ? brackets
                                                        : nesting_budget::max_open_brackets;
}
