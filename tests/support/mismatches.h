// mismatches.h -- reports a comparison run many times over a few mismatches
// at a time.

// Each mismatch is a test failure, and the loop stops after the fifth, since
// one fault would otherwise be reported thousands of times.

#pragma once

#include <gtest/gtest.h>

class mismatches
{
public:
    // Tests whether to go on comparing.
    bool few() const { return count < 5; }

    // Adds a failure described by describe() where actual is not expected.
    template <class T, class Describe>
    void check(const T& actual, const T& expected, Describe describe)
    {
        if (actual != expected) {
            ++count;
            ADD_FAILURE() << describe();
        }
    }

private:
    int count = 0;
};
