// character_blocks_test.cpp -- the character classifier against its classes'
// definition, byte by byte, in whichever back end this build has.

// Covers every byte value at every place of a block, among other characters
// of every kind, with SSE2, NEON or SWAR.

#include "evaluator/character_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "mismatches.h"

using namespace evaluate::detail;
using namespace std::string_literals;

namespace
{

using masks = std::array<block_mask, 3>;

masks of(const block_classes& classes)
{
    return {classes.digits, classes.points, classes.spaces};
}

// Classifies by each class's definition, one character at a time.
masks by_definition(const char* block)
{
    masks expected{0, 0, 0};
    for (int i = 0; i < block_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(block[i]);
        expected[0] |= block_mask{c >= '0' && c <= '9'} << i;
        expected[1] |= block_mask{c == '.'} << i;
        expected[2] |= block_mask{c == ' '} << i;
    }
    return expected;
}

std::string hex(const masks& m)
{
    char text[64];
    std::snprintf(text,
                  sizeof text,
                  "digits %08x points %08x spaces %08x",
                  static_cast<unsigned>(m[0]),
                  static_cast<unsigned>(m[1]),
                  static_cast<unsigned>(m[2]));
    return text;
}

// The characters around the one that varies, repeated to fill the block, and
// where the block lies in memory: a misaligned block catches an aligned load.
struct surroundings {
    const char* name;
    std::string pattern;
    std::size_t misalignment;
};

const surroundings all_surroundings[] = {
    {"nothing marked", "\0"s, 0},
    {"digits", "0123456789", 1},
    {"points", ".", 3},
    {"spaces", " ", 7},
    // The neighbours of the classes in the character set, and the classes'
    // own low seven bits under a high bit, which a word's carries or a
    // signed compare could take for them.
    {"near misses", "/:-!\x1f\xb0\xb9\xae\xa0\x80\xff\x7f"s, 9},
    {"a mix of all", "1 .x9\xff 0\x80 .5\xba+\x00 7"s, 15},
};

// Every byte value at every place of a block among surroundings of every
// kind: the three masks are the definition's, bit i for the i-th character,
// and nothing before or after the block shows in them.
TEST(character_blocks, every_byte_at_every_place_is_classified_by_definition)
{
    mismatches found;
    for (const surroundings& around : all_surroundings) {
        // Marked characters before and after the block, which must not leak
        // in; the block's misalignment counted from an aligned start.
        alignas(32) std::array<char, 16 + block_size + 16> memory;
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = "9. "[i % 3];
        char* block = memory.data() + around.misalignment;
        for (int i = 0; i < block_size; ++i) block[i] = around.pattern[i % around.pattern.size()];
        for (int place = 0; place < block_size && found.few(); ++place) {
            const char kept = block[place];
            for (int byte = 0; byte < 256 && found.few(); ++byte) {
                block[place] = static_cast<char>(byte);
                const masks expected = by_definition(block);
                found.check(of(classify_block(block)), expected, [&] {
                    return std::string(around.name) + ", byte " + std::to_string(byte) +
                           " at place " + std::to_string(place) + ": " +
                           hex(of(classify_block(block))) + ", expected " + hex(expected);
                });
            }
            block[place] = kept;
        }
    }
}

// The tests of a long run, 64 characters at once: a run of digits or of
// spaces with every byte value at every place of it, at several
// misalignments, with characters around it that are in the run's class and
// must not count. Each test is true exactly when all 64 are of its class.
TEST(character_blocks, every_byte_at_every_place_of_a_run_is_tested_by_definition)
{
    struct run_class {
        const char* name;
        std::string pattern;
        bool (*test)(const char*);
        bool (*member)(unsigned char);
    };
    const run_class classes[] = {
        {"digits",
         "0123456789",
         run_of_digits,
         [](unsigned char c) { return c >= '0' && c <= '9'; }},
        {"spaces", " ", run_of_spaces, [](unsigned char c) { return c == ' '; }},
    };
    mismatches found;
    for (const run_class& run : classes)
        for (std::size_t misalignment : {0, 1, 7, 16, 31}) {
            alignas(64) std::array<char, 32 + run_block_size + 32> memory;
            memory.fill(run.pattern[0]);
            char* block = memory.data() + misalignment;
            for (int i = 0; i < run_block_size; ++i) block[i] = run.pattern[i % run.pattern.size()];
            for (int place = 0; place < run_block_size && found.few(); ++place) {
                const char kept = block[place];
                for (int byte = 0; byte < 256 && found.few(); ++byte) {
                    block[place] = static_cast<char>(byte);
                    found.check(run.test(block), run.member(byte), [&] {
                        return std::string(run.name) + ", byte " + std::to_string(byte) +
                               " at place " + std::to_string(place) + ", misaligned by " +
                               std::to_string(misalignment);
                    });
                }
                block[place] = kept;
            }
        }
}

// leading() counts up to the first unmarked character, whatever follows
// it, up to a whole block of marked ones.
TEST(character_blocks, leading_counts_the_marked_characters_before_the_first_unmarked)
{
    constexpr block_mask all = ~block_mask{0};
    EXPECT_EQ(leading(0), 0);
    EXPECT_EQ(leading(all), block_size);
    for (int i = 0; i < block_size; ++i) {
        const block_mask run = (block_mask{1} << i) - 1;
        // Shifted twice: by block_size at once would be undefined.
        const block_mask after_the_gap = all << i << 1;
        EXPECT_EQ(leading(run), i) << "run of " << i;
        EXPECT_EQ(leading(run | after_the_gap), i) << "run of " << i << " with marks after";
    }
}

}  // namespace
