// nesting.h -- the brackets an evaluation has open: what each keeps of the
// expression it interrupted, in memory of the evaluation's own, and how many
// may be open at once.

#pragma once

#include <cstddef>
#include <cstdint>

namespace evaluate::detail
{

// Holds, for every open bracket, the expression around it: the terms so far,
// the term being read and the operators that will join the bracket's value
// to them, as a stack of levels. The first levels lie in the object itself,
// so that the depths people write cost no allocation; deeper ones in
// segments on the heap, each taken whole and never moved, so that growing
// never needs an old and a new copy at once. A million brackets may be open
// at once, or as many as a memory cap leaves room for, or as many as the
// heap gave segments for; one more is refused, and so is every bracket at
// that depth after it, so that the limit holds for the whole evaluation.
// Beyond the first megabyte of levels, evaluations take turns (nesting.cpp).
class open_brackets
{
public:
    static constexpr std::size_t max_open = 1000000;
    // The bytes a level takes on every target: two doubles and the byte of
    // its operators.
    static constexpr std::size_t bytes_per_level = 2 * sizeof(double) + 1;

    open_brackets() = default;
    ~open_brackets()
    {
        if (first_taken)
            release();
    }
    open_brackets(const open_brackets&) = delete;
    open_brackets& operator=(const open_brackets&) = delete;

    // Opens a bracket, keeping the expression it interrupts; returns false,
    // opening none, where one more would pass the limit.
    bool push(double total, double term, std::uint8_t level_operators)
    {
        if (used == capacity && !grow())
            return false;
        values[2 * used] = total;
        values[2 * used + 1] = term;
        operators[used] = level_operators;
        ++used;
        return true;
    }

    // Closes the innermost bracket, giving back the expression it
    // interrupted. Only with a bracket open.
    void pop(double& total, double& term, std::uint8_t& level_operators)
    {
        if (used == 0)
            step_down();
        --used;
        total = values[2 * used];
        term = values[2 * used + 1];
        level_operators = operators[used];
    }

    std::size_t depth() const { return below + used; }
    // Tells whether a bracket was refused at the limit.
    bool limit_reached() const { return refused; }

private:
    // A run of levels taken from the heap.
    struct segment {
        segment* below;  // none for the first, above the object's own levels
        segment* above;  // kept once taken, for the next time the brackets go as deep
        std::size_t capacity;
        double* values;  // two a level: the terms so far, the term being read
        std::uint8_t* operators;
    };

    static constexpr std::size_t first_levels = 32;

    bool grow();
    void step_down();
    void use(segment* s);
    void release();

    // The run of levels in use: the object's own or top's.
    double* values = first_values;
    std::uint8_t* operators = first_operators;
    std::size_t used = 0;
    std::size_t capacity = first_levels;
    std::size_t below = 0;  // levels in the runs below the one in use
    segment* top = nullptr;  // the segment in use; none for the object's own levels
    segment* first_taken = nullptr;
    std::size_t limit = max_open;
    std::size_t held = first_levels;  // levels of the object's own and every segment taken
    bool refused = false;
    bool deep = false;  // holds the turn for levels beyond the first megabyte
    double first_values[2 * first_levels];
    std::uint8_t first_operators[first_levels];
};

}  // namespace evaluate::detail
