// nesting.h -- the nesting budget: how many brackets an evaluation may have
// open at once.

#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/system.h"

namespace evaluate::detail
{

// Counts the brackets an evaluation has open against its limit: a million,
// or fewer where its stack or the memory the process may still take has room
// for fewer. One more gets the result of an invalid operation, not a deeper
// stack.
class nesting_budget
{
public:
    static constexpr std::size_t max_open_brackets = 1000000;
    // Counts this much stack a bracket, so a stack gives the same limit in
    // every build: each open bracket keeps a frame of `bracket` and, after an
    // operator, one of `more_operands`, 16 bytes a bracket on x86-64 Linux
    // and well under this in any build, with sanitizers or without tail
    // calls. The memory cap is weighed against the stack really in use.
    static constexpr std::size_t stack_per_bracket = 1024;
    // Holds the most brackets there may be.
    static constexpr std::size_t full_stack = (max_open_brackets + 1) * stack_per_bracket;
    // Takes about a megabyte of stack, which any memory cap the program could
    // start under leaves room for.
    static constexpr std::size_t shallow_nesting = 10000;

    // Starts the limit for an evaluation on stack at the shallow nesting, or
    // lower where the stack is small. An evaluation that may start over on a
    // larger stack is told where the stack ran short; on the last stack it
    // can have, what that stack holds is the limit.
    nesting_budget(const stack_extent& stack, bool may_start_over)
        : stack(stack),
          stack_limit(std::min(max_open_brackets, stack.size() / stack_per_bracket)),
          may_start_over(may_start_over)
    {
        limit = std::min(stack_limit, shallow_nesting);
    }

    // Opens a bracket; returns false, opening none, where one more would pass
    // the limit.
    bool enter()
    {
        if (open == limit && !raise_limit()) {
            refused = true;
            return false;
        }
        ++open;
        return true;
    }
    void leave() { --open; }
    // Counts the brackets open now.
    std::size_t depth() const { return open; }

    // Tests whether a bracket was refused for want of stack, where a full
    // stack would have held it and the evaluation may start over on one.
    bool stack_ran_short() const { return ran_short; }

    // Whether a bracket was refused at the limit itself, which no larger
    // stack would raise.
    bool limit_reached() const { return refused && !ran_short; }

private:
    bool raise_limit();

    const stack_extent stack;
    std::size_t open = 0;
    std::size_t limit;
    std::size_t stack_limit;
    bool may_start_over;
    bool raised = false;
    bool ran_short = false;
    bool refused = false;
};

}  // namespace evaluate::detail
