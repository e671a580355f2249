// nesting.cpp -- the segments of the open brackets' levels: taken, sized
// within the limit and a memory cap, and given back.

#include "nesting.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/system.h"

namespace evaluate::detail
{

namespace
{

// The most levels one segment holds: about a megabyte, so that a million
// brackets take a few dozen allocations and the last one overshoots little.
constexpr std::size_t largest_segment = std::size_t{1} << 16;

// Takes this many levels, about a megabyte, before asking what a memory cap
// leaves: evaluations that nest less pay no file reads, and the margin below
// covers them.
constexpr std::size_t levels_before_the_cap_counts = largest_segment;

// Keeps this much free under a memory cap for what the process takes besides
// the levels while the brackets are open: its reading of the input, the
// line, the allocator's own pages.
constexpr std::uint64_t memory_margin = std::uint64_t{4} << 20;

// Lets one evaluation at a time hold more than the first megabyte of
// levels, so that deep calls at once each get the room one gets alone, not
// what the others leave, and one that finds none under an address-space
// limit gets the NaN it gets alone too; the others wait for their turn at
// that depth. Never destroyed, so that a call still finishing on another
// thread while the process exits finds it.
std::mutex& deep_levels()
{
    static std::mutex& turn = *new std::mutex;
    return turn;
}

}  // namespace

void open_brackets::release()
{
    for (segment* s = first_taken; s;) {
        segment* above = s->above;
        ::operator delete(s);
        s = above;
    }
    if (deep)
        deep_levels().unlock();
}

// Makes s the run in use, from its start.
void open_brackets::use(segment* s)
{
    below += capacity;
    top = s;
    values = s->values;
    operators = s->operators;
    capacity = s->capacity;
    used = 0;
}

// Goes back to the run below the one in use, full.
void open_brackets::step_down()
{
    top = top->below;
    values = top ? top->values : first_values;
    operators = top ? top->operators : first_operators;
    capacity = top ? top->capacity : first_levels;
    below -= capacity;
    used = capacity;
}

// Moves to the next segment up: the one taken before, or a new one that
// doubles the levels held, up to largest_segment, within the limit and what
// a cap leaves. Where none can be had, the limit comes down to the brackets
// open now.
[[gnu::cold]] [[gnu::noinline]] bool open_brackets::grow()
{
    if (segment* above = top ? top->above : first_taken) {
        use(above);
        return true;
    }
    // Refuses at once at the limit: input that keeps knocking at it costs
    // no allocation and no reading of a cap each time.
    const std::size_t open = depth();
    if (open == limit) {
        refused = true;
        return false;
    }
    // The values start after the header, aligned for doubles.
    constexpr std::size_t values_offset =
        (sizeof(segment) + alignof(double) - 1) / alignof(double) * alignof(double);
    std::size_t levels = std::min({held, largest_segment, limit - open});
    if (held >= levels_before_the_cap_counts) {
        if (!deep) {
            deep_levels().lock();
            deep = true;
        }
        levels = static_cast<std::size_t>(std::min<std::uint64_t>(
            levels, left_under(memory_left_under_cap(), memory_margin) / bytes_per_level));
    }
    char* taken = levels == 0 ? nullptr
                              : static_cast<char*>(::operator new(
                                    values_offset + levels * bytes_per_level, std::nothrow));
    if (!taken) {
        limit = open;
        refused = true;
        return false;
    }
    auto* level_values = reinterpret_cast<double*>(taken + values_offset);
    segment* s = new (taken) segment{top,
                                     nullptr,
                                     levels,
                                     level_values,
                                     reinterpret_cast<std::uint8_t*>(level_values + 2 * levels)};
    (top ? top->above : first_taken) = s;
    held += levels;
    use(s);
    return true;
}

}  // namespace evaluate::detail
