// nesting.h -- the nesting budget: how many brackets an evaluation may have
// open at once.

#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/system.h"

namespace evaluate::detail
{

// How many brackets an evaluation may have open at once: a million, or as
// many as its stack and the memory the process may still take have room for,
// where they have less. One more gets the result of an invalid operation
// instead of a deeper stack.
class nesting_budget
{
public:
    static constexpr std::size_t max_open_brackets = 1000000;
    // Each open bracket keeps a frame of the grammar's `bracket` and, where
    // it follows an operator, one of `more_operands`: 16 bytes a bracket on
    // x86-64 Linux for a run of brackets, and well under this much in any
    // build, one with sanitizers or without tail calls included. Counting
    // this much a bracket against the stack's size makes the limit a stack
    // gives the same in every build; the memory cap is weighed against the
    // stack really in use.
    static constexpr std::size_t stack_per_bracket = 1024;
    // The stack that holds the most brackets there may be.
    static constexpr std::size_t full_stack = (max_open_brackets + 1) * stack_per_bracket;
    // Up to this nesting the brackets take about a megabyte of stack, which
    // any memory cap the program could start under leaves room for.
    static constexpr std::size_t shallow_nesting = 10000;

    // For an evaluation that runs on stack. The limit starts at the shallow
    // nesting, or lower where the stack is small.
    explicit nesting_budget(const stack_extent& stack)
        : stack(stack), stack_limit(std::min(max_open_brackets, stack.size() / stack_per_bracket))
    {
        limit = std::min(stack_limit, shallow_nesting);
    }

    // Opens a bracket; false, opening none, where one more would pass the limit.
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

    // Whether a bracket was refused for want of stack, where a full stack
    // would have held it.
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
    bool raised = false;
    bool ran_short = false;
    bool refused = false;
};

}  // namespace evaluate::detail
