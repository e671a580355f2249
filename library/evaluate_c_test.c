// evaluate_c_test.c -- the C interface as a C99 program meets it: the lines
// and endings of a table of inputs, the line of a value into buffers of every
// size around it, and the version. Prints each mismatch; exits with 1 after
// any.

#include <evaluate_c.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Runs a table of inputs, a sweep of buffer sizes and a version comparison, one after another from
// main. Each check reports through expect, which counts mismatches here instead of stopping, so
// one run shows them all and main turns the count into the exit status.
static int failures = 0;

static void expect(int holds, const char* what, const char* input)
{
    if (!holds) {
        printf("%s: \"%s\"\n", what, input);
        ++failures;
    }
}

// Compares bytes because == finds a NaN unequal to itself and 0 equal to -0; the rows for 0/0 and
// (0-1)*0 need both told apart.
static int same_bits(double a, double b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

static double from_bits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Inputs with their size, which counts a NUL byte in them.
struct expected_end {
    const char* input;
    size_t size;
    const char* line;
    // Counts the bytes the expression took, not those given: "2+3 abc" gives 4, since the blank
    // after the 3 is taken and the a is not.
    size_t length;
    evaluate_ending ending;
};

static void check_inputs(void)
{
    static const struct expected_end cases[] = {
        {"2+3*4", 5, "1.40000000000000E+0001", 5, EVALUATE_END_OF_INPUT},
        {"1/3", 3, "3.33333300000000E-0001", 3, EVALUATE_END_OF_INPUT},
        {"123456789", 9, "1.23456800000000E+0008", 9, EVALUATE_END_OF_INPUT},
        {"(0-1)*0", 7, "-0.00000000000000E+0000", 7, EVALUATE_END_OF_INPUT},
        {"-1/0", 4, "-1.#INF0000000000E+0000", 4, EVALUATE_END_OF_INPUT},
        {"0/0", 3, "-1.#IND0000000000E+0000", 3, EVALUATE_END_OF_INPUT},
        {"", 0, "0.00000000000000E+0000", 0, EVALUATE_END_OF_INPUT},
        {"(1+2", 4, "3.00000000000000E+0000", 4, EVALUATE_END_OF_INPUT},
        {"2+3 abc", 7, "5.00000000000000E+0000", 4, EVALUATE_CHARACTER},
        {"1+2\0+3", 6, "3.00000000000000E+0000", 3, EVALUATE_CHARACTER},
        {"2+\n3", 4, "2.00000000000000E+0000", 2, EVALUATE_LINE_END},
        {"1+2\r\n+3", 7, "3.00000000000000E+0000", 3, EVALUATE_LINE_END},
        {"1+2\x1A+3", 6, "3.00000000000000E+0000", 3, EVALUATE_END_OF_FILE},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct expected_end* c = &cases[i];
        char line[EVALUATE_LINE_SIZE];
        const size_t length = evaluate_line(c->input, c->size, line, sizeof line);
        // Passes the line that came back as the message, so a mismatch prints the wrong line
        // beside its input.
        expect(length == strlen(c->line) && strcmp(line, c->line) == 0, line, c->input);
        const evaluate_evaluation e = evaluate_evaluation_of(c->input, c->size);
        expect(e.length == c->length, "length", c->input);
        expect(e.ending == c->ending, "ending", c->input);
        expect(same_bits(e.value, evaluate_value(c->input, c->size)), "value", c->input);
    }
}

// A line fits where its NUL does too; else nothing but the NUL is written.
static void check_buffer_sizes(void)
{
    static const struct {
        double value;
        const char* line;
    } cases[] = {
        {14, "1.40000000000000E+0001"},
        {-HUGE_VAL, "-1.#INF0000000000E+0000"},
        {0, "0.00000000000000E+0000"},
    };
    // A negative quiet NaN with its lowest bit set, unlike the NaN of 0/0, which prints as
    // -1.#IND; its line fills the largest buffer exactly.
    const double longest = from_bits(0xFFF8000000000001u);
    expect(evaluate_line_of_value(longest, NULL, 0) == 0, "no buffer", "longest");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const size_t length = strlen(cases[i].line);
        // Goes through each size on both sides of the limit: a line of 22 characters must be
        // refused at sizes 1 to 22 and written at 23 and 24.
        for (size_t size = 1; size <= EVALUATE_LINE_SIZE; ++size) {
            char line[EVALUATE_LINE_SIZE + 1];
            // The filler shows how far a call wrote: after a refusal line[1] must still be 'x', so
            // only the NUL was stored.
            memset(line, 'x', sizeof line);
            const size_t written = evaluate_line_of_value(cases[i].value, line, size);
            if (size > length)
                expect(written == length && strcmp(line, cases[i].line) == 0, line, cases[i].line);
            else
                expect(
                    written == 0 && line[0] == '\0' && line[1] == 'x', "too small", cases[i].line);
        }
    }
    char line[EVALUATE_LINE_SIZE];
    expect(evaluate_line_of_value(longest, line, sizeof line) == EVALUATE_LINE_SIZE - 1 &&
               strcmp(line, "-1.#QNAN000000000E+0000") == 0,
           line,
           "longest");
}

static void check_version(void)
{
    char version[32];
    // Builds the text from the three numbers, so a version string changed without them, or they
    // without it, is caught.
    snprintf(version,
             sizeof version,
             "%d.%d.%d",
             EVALUATE_VERSION_MAJOR,
             EVALUATE_VERSION_MINOR,
             EVALUATE_VERSION_PATCH);
    expect(strcmp(evaluate_version(), version) == 0, evaluate_version(), version);
    // Compares the string compiled into the library with the one in the header this test includes,
    // which differ if the two come from different versions.
    expect(strcmp(evaluate_version(), EVALUATE_VERSION) == 0, evaluate_version(), EVALUATE_VERSION);
}

int main(void)
{
    check_inputs();
    check_buffer_sizes();
    check_version();
    return failures == 0 ? 0 : 1;
}
