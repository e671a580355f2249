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
class open_brackets
{
public:
    static constexpr std::size_t max_open = 1000000;
    // The bytes a level takes on every target: two doubles and the byte of
    // its operators.
    static constexpr std::size_t bytes_per_level = 2 * sizeof(double) + 1;

    open_brackets()
    {
        first.values = first_values;
        first.operators = first_operators;
        first.capacity = first_levels;
    }
    ~open_brackets();
    open_brackets(const open_brackets&) = delete;
    open_brackets& operator=(const open_brackets&) = delete;

    // Opens a bracket, keeping the expression it interrupts; returns false,
    // opening none, where one more would pass the limit.
    bool push(double total, double term, std::uint8_t operators)
    {
        if (used == top->capacity && !grow())
            return false;
        top->values[2 * used] = total;
        top->values[2 * used + 1] = term;
        top->operators[used] = operators;
        ++used;
        ++open;
        return true;
    }

    // Closes the innermost bracket, giving back the expression it
    // interrupted. Only with a bracket open.
    void pop(double& total, double& term, std::uint8_t& operators)
    {
        if (used == 0)
            step_down();
        --used;
        --open;
        total = top->values[2 * used];
        term = top->values[2 * used + 1];
        operators = top->operators[used];
    }

    std::size_t depth() const { return open; }
    // Tells whether a bracket was refused at the limit.
    bool limit_reached() const { return refused; }

private:
    // A run of levels: the object's own, or one taken from the heap.
    struct segment {
        segment* below;
        segment* above;  // kept once taken, for the next time the brackets go as deep
        std::size_t capacity;
        double* values;  // two a level: the terms so far, the term being read
        std::uint8_t* operators;
    };

    static constexpr std::size_t first_levels = 32;

    bool grow();
    void step_down()
    {
        top = top->below;
        used = top->capacity;
    }

    segment first{};
    double first_values[2 * first_levels];
    std::uint8_t first_operators[first_levels];
    segment* top = &first;
    std::size_t used = 0;  // levels of top in use
    std::size_t open = 0;
    std::size_t limit = max_open;
    std::size_t held = first_levels;  // levels of every segment taken
    bool refused = false;
};

}  // namespace evaluate::detail
