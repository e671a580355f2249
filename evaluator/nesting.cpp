// nesting.cpp -- the nesting budget's limit raised once, as far as the stack
// and a memory cap allow.

#include "nesting.h"

#include <algorithm>
#include <cstdint>

namespace evaluate::detail
{

namespace
{

// Keeps this much free under a memory cap for what grows besides the
// brackets' frames: the huge page the stack reaches last, and the calls made
// at the deepest bracket.
constexpr std::uint64_t memory_margin = std::uint64_t{4} << 20;

}  // namespace

// Raises the limit, once, where it is reached: as far as the stack and the
// memory left under a cap allow. A bracket costs the stack that those open
// have taken on average, and an eighth more: a sanitizer's shadow of that
// stack, and page tables.
[[gnu::cold]] [[gnu::noinline]] bool nesting_budget::raise_limit()
{
    if (open == stack_limit) {
        ran_short = may_start_over && stack_limit < max_open_brackets;
        return false;
    }
    if (raised)
        return false;
    raised = true;
    std::uint64_t per_bracket = stack.in_use() / open;
    per_bracket += per_bracket / 8;
    const std::uint64_t left = memory_left_under_cap();
    const std::uint64_t more = left_under(left, memory_margin) / per_bracket;
    limit = open + std::min<std::uint64_t>(more, stack_limit - open);
    return open < limit;
}

}  // namespace evaluate::detail
