// character_blocks.h -- a block of characters as masks of digits, points and
// spaces, and the tests for long runs of one kind.

#pragma once

#include <bit>

#include "lanes.h"

namespace evaluate::detail
{

// Marks a block's block_size characters one bit each, bit i for the i-th:
// which are digits, which points, which spaces, so that scanners find runs a
// block at a time instead of a character. Built on the back end that lanes.h
// picks.
struct block_classes {
    block_mask digits, points, spaces;
};

// Counts the characters before the first that mask leaves out.
inline int leading(block_mask mask)
{
    return std::countr_one(mask);
}

inline block_classes classify_block(const char* block)
{
    using namespace lanes;
    const marks low = load(block), high = load(block + 16);
    return {mask(digits(low), digits(high)),
            mask(equal(low, '.'), equal(high, '.')),
            mask(equal(low, ' '), equal(high, ' '))};
}

// Marks a number's characters, digits, points and spaces, in one mask,
// joined before they are gathered, for the scans over long numbers.
inline block_mask number_characters(const char* block)
{
    using namespace lanes;
    auto in_number = [](marks x) {
        return either(digits(x), either(equal(x, '.'), equal(x, ' ')));
    };
    return mask(in_number(load(block)), in_number(load(block + 16)));
}

// Tests whether the run_block_size characters from p are all digits, or all
// spaces: a long run is mostly of one kind, and one test of the whole
// stretch costs a fraction of its blocks' masks, so reading such a run keeps
// up with the file's read.
inline bool run_of_digits(const char* p)
{
    return lanes::all_digits(p);
}

inline bool run_of_spaces(const char* p)
{
    using namespace lanes;
    marks spaces = equal(load(p), ' ');
    for (int i = 16; i < run_block_size; i += 16) spaces = both(spaces, equal(load(p + i), ' '));
    return all(spaces);
}

}  // namespace evaluate::detail
