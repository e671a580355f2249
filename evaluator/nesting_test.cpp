// nesting_test.cpp -- the open brackets' levels: given back as they were
// kept, across the object's own levels and the heap's segments, however the
// depth goes up and down, and refused past the limit for good.

#include "evaluator/nesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace evaluate::detail;

namespace
{

struct level {
    double total;
    double term;
    std::uint8_t operators;
    bool operator==(const level&) const = default;
};

// Walks the depth up and down at random, from the object's own levels into
// several segments and back, keeping a copy of every level, and checks each
// level popped against it.
TEST(open_brackets, gives_back_each_level_as_it_was_kept)
{
    std::mt19937 random(7);
    open_brackets brackets;
    std::vector<level> kept;
    for (int step = 0; step < 400000; ++step) {
        // Goes up three times in five, so that the depth reaches about 80,000.
        if (kept.empty() || random() % 5 < 3) {
            const level l{double(step), -double(step) / 3, std::uint8_t(step % 256)};
            ASSERT_TRUE(brackets.push(l.total, l.term, l.operators));
            kept.push_back(l);
        } else {
            level l{};
            brackets.pop(l.total, l.term, l.operators);
            ASSERT_EQ(l, kept.back()) << "at depth " << kept.size();
            kept.pop_back();
        }
        ASSERT_EQ(brackets.depth(), kept.size());
    }
    EXPECT_GT(kept.size(), 65536u + 32u);
    EXPECT_FALSE(brackets.limit_reached());
}

// A million open at once; the next is refused, opening none, and so is
// every bracket at that depth after it, though one has closed meanwhile.
TEST(open_brackets, refuses_one_past_a_million_for_good)
{
    open_brackets brackets;
    for (std::size_t i = 0; i < open_brackets::max_open; ++i)
        ASSERT_TRUE(brackets.push(1, 2, 3)) << i;
    EXPECT_FALSE(brackets.limit_reached());
    EXPECT_FALSE(brackets.push(4, 5, 6));
    EXPECT_TRUE(brackets.limit_reached());
    EXPECT_EQ(brackets.depth(), open_brackets::max_open);

    double total, term;
    std::uint8_t operators;
    brackets.pop(total, term, operators);
    EXPECT_EQ(brackets.depth(), open_brackets::max_open - 1);
    EXPECT_TRUE(brackets.push(7, 8, 9));
    EXPECT_FALSE(brackets.push(4, 5, 6));
    brackets.pop(total, term, operators);
    EXPECT_EQ((level{total, term, operators}), (level{7, 8, 9}));
}

}  // namespace
