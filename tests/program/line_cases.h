// line_cases.h -- the black-box table: inputs and the line the program
// writes for each, without its line end, grouped by what they show. The
// tests of the program read it, and so do those of the npm package, through
// line_cases_json.cpp.

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace line_cases
{

using namespace std::string_literals;

struct evaluation {
    std::string input;
    std::string line;  // without the line end
};

inline std::string repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Precedence, associativity, brackets and what a character that no rule can
// use does at the outermost level and inside brackets.
inline const std::vector<evaluation> grammar = {evaluation{"2+3", "5.00000000000000E+0000"},
                                                evaluation{"2+3*4", "1.40000000000000E+0001"},
                                                evaluation{"(2+3)*4", "2.00000000000000E+0001"},
                                                evaluation{"1+(2*(3+4))", "1.50000000000000E+0001"},
                                                evaluation{"((((1))))", "1.00000000000000E+0000"},
                                                evaluation{"10/4", "2.50000000000000E+0000"},
                                                evaluation{"2*3+4*5-6/2", "2.30000000000000E+0001"},
                                                evaluation{"2-3-4", "-5.00000000000000E+0000"},
                                                evaluation{"8/2/2", "2.00000000000000E+0000"},
                                                evaluation{"2/4*2", "1.00000000000000E+0000"},
                                                evaluation{"1-(2-3)", "2.00000000000000E+0000"},
                                                evaluation{"-5", "-5.00000000000000E+0000"},
                                                evaluation{"--5", "-5.00000000000000E+0000"},
                                                evaluation{"+5", "5.00000000000000E+0000"},
                                                evaluation{"2*-3", "-3.00000000000000E+0000"},
                                                evaluation{"-(2+3)", "-5.00000000000000E+0000"},
                                                evaluation{"2 * 3", "6.00000000000000E+0000"},
                                                evaluation{"3 * 4 + 5", "1.70000000000000E+0001"},
                                                evaluation{"2 *(3)", "6.00000000000000E+0000"},
                                                evaluation{"2* (3)", "0.00000000000000E+0000"},
                                                evaluation{" (2)", "0.00000000000000E+0000"},
                                                evaluation{"(2)+1", "3.00000000000000E+0000"},
                                                evaluation{"(2) + 1", "2.00000000000000E+0000"},
                                                evaluation{"1 + (2)", "1.00000000000000E+0000"},
                                                evaluation{"1+2 3", "2.40000000000000E+0001"},
                                                evaluation{"(1+2", "3.00000000000000E+0000"},
                                                evaluation{"2*(3", "6.00000000000000E+0000"},
                                                evaluation{"(1+2]*3", "9.00000000000000E+0000"},
                                                evaluation{"(2a+1)", "3.00000000000000E+0000"},
                                                evaluation{"(2a)+1", "2.00000000000000E+0000"},
                                                evaluation{"(2+3))*2", "5.00000000000000E+0000"},
                                                evaluation{"(1+ (2))", "1.00000000000000E+0000"},
                                                evaluation{"((2) +1)", "3.00000000000000E+0000"},
                                                evaluation{"(2(3))", "2.00000000000000E+0000"},
                                                evaluation{"2(3)", "2.00000000000000E+0000"},
                                                evaluation{"(1+2)(3)", "3.00000000000000E+0000"},
                                                evaluation{"()", "0.00000000000000E+0000"},
                                                evaluation{"(", "0.00000000000000E+0000"},
                                                evaluation{"7*", "0.00000000000000E+0000"},
                                                evaluation{"7-", "7.00000000000000E+0000"},
                                                evaluation{"3\t+4", "3.00000000000000E+0000"},
                                                evaluation{"2+3)4", "5.00000000000000E+0000"},
                                                evaluation{"2+3\n4", "5.00000000000000E+0000"},
                                                evaluation{"2+\n3", "2.00000000000000E+0000"},
                                                evaluation{"abc", "0.00000000000000E+0000"},
                                                evaluation{"", "0.00000000000000E+0000"}};

// Digits, points and spaces in any mix; anything else ends the number.
inline const std::vector<evaluation> number = {
    evaluation{"12+", "1.20000000000000E+0001"},
    evaluation{"1 2", "1.20000000000000E+0001"},
    evaluation{"  7", "7.00000000000000E+0000"},
    evaluation{"00012", "1.20000000000000E+0001"},
    evaluation{"1.25", "1.25000000000000E+0000"},
    evaluation{".5", "5.00000000000000E-0001"},
    evaluation{"5.", "5.00000000000000E+0000"},
    evaluation{"1. 5", "1.05000000000000E+0000"},
    evaluation{"1..5", "1.05000000000000E+0000"},
    evaluation{"1.2.5", "1.20500000000000E+0000"},
    evaluation{"12 . 5", "1.20500000000000E+0001"},
    evaluation{"5 5 . 5 5", "5.50505000000000E+0001"},
    evaluation{"0.000", "0.00000000000000E+0000"},
    evaluation{".", "0.00000000000000E+0000"},
    evaluation{"1e5", "1.00000000000000E+0000"},
    evaluation{"3,5", "3.00000000000000E+0000"},
    evaluation{"1\r2", "1.00000000000000E+0000"},
    evaluation{"7\x80"
               "5",
               "7.00000000000000E+0000"},
    evaluation{"\xff"
               "5",
               "0.00000000000000E+0000"},
    evaluation{"2+\0"
               "3"s,
               "2.00000000000000E+0000"},
    // 10^309 digit by digit overflows; 10^308 and its reciprocal do not.
    evaluation{"1" + repeat("0", 308), "1.00000000000000E+0308"},
    evaluation{"1" + repeat("0", 309), "1.#INF0000000000E+0000"},
    evaluation{"1/1" + repeat("0", 300), "1.00000000000000E-0300"},
    evaluation{"1/1" + repeat("0", 308) + "/10000000000", "9.99998700000000E-0319"},
    evaluation{"0." + repeat("0", 400) + "1", "0.00000000000000E+0000"}};

// Every step keeps a 64-bit significand and rounds to nearest, ties to even,
// until it is stored as a double; plain double arithmetic fails each of these.
inline const std::vector<evaluation> extended_precision = {
    evaluation{"33248614999999996", "3.32486100000000E+0016"},
    evaluation{"0.336-336/1000", "0.00000000000000E+0000"},
    // 2^63 + 1024.5 ties to even at the 64th bit, then again at the 53rd.
    evaluation{"4294967296*2147483648+1024.5-4294967296*2147483648", "0.00000000000000E+0000"},
    // 1 + 2^-53 + 2^-105 loses its last bit to the 64-bit rounding first.
    evaluation{"1+4503599627370497/(4503599627370496*4503599627370496*2)-1",
               "0.00000000000000E+0000"},
    evaluation{"9007199254740993-9007199254740992", "0.00000000000000E+0000"},
    // 2^53 + 0.5, a whole part of 2^53 with a fraction, ties to even.
    evaluation{"9007199254740992.5-9007199254740992", "0.00000000000000E+0000"}};

// Each running value, number and divisor is rounded to a double where it is
// stored. Kept at 64 bits, as code for 32-bit x86 may keep doubles in x87
// registers, each of these changes: 1/49 times 49 then gives exactly 1, and
// 10^-23 times 10^23 no longer does.
inline const std::vector<evaluation> stored_as_double = {
    evaluation{"1/49*49-1", "-1.11022300000000E-0016"},
    evaluation{"0.00000000000000000000001*100000000000000000000000-1", "0.00000000000000E+0000"}};

// Seven significant digits, taken from seventeen by the eighth digit alone;
// three exponent digits widened to four.
inline const std::vector<evaluation> result_line = {
    evaluation{"5", "5.00000000000000E+0000"},
    evaluation{"0", "0.00000000000000E+0000"},
    evaluation{"0.5", "5.00000000000000E-0001"},
    evaluation{"1/3", "3.33333300000000E-0001"},
    evaluation{"123456789", "1.23456800000000E+0008"},
    evaluation{"99999996", "1.00000000000000E+0008"},
    evaluation{"12345685", "1.23456900000000E+0007"},
    evaluation{"1234568.5", "1.23456900000000E+0006"},
    evaluation{"100000000000000000000", "1.00000000000000E+0020"},
    evaluation{"0.0000001", "1.00000000000000E-0007"},
    evaluation{"(0-1)*0", "-0.00000000000000E+0000"},
    evaluation{"0/(0-1)", "-0.00000000000000E+0000"}};

// Infinities and the NaN of an invalid operation go through the same widening.
inline const std::vector<evaluation> special_values = {
    evaluation{"1/0", "1.#INF0000000000E+0000"},
    evaluation{"-1/0", "-1.#INF0000000000E+0000"},
    evaluation{"1/((0-1)*0)", "-1.#INF0000000000E+0000"},
    evaluation{"1/-2", "1.#INF0000000000E+0000"},
    evaluation{"0/0", "-1.#IND0000000000E+0000"},
    evaluation{"0/-1", "-1.#IND0000000000E+0000"},
    evaluation{"1/0-1/0", "-1.#IND0000000000E+0000"},
    evaluation{"0*(1/0)", "-1.#IND0000000000E+0000"},
    evaluation{"(1/0)/(1/0)", "-1.#IND0000000000E+0000"},
    evaluation{"0/0*0+5", "-1.#IND0000000000E+0000"}};

// CR LF reads as LF, a lone CR stays, and 0x1A ends the file. Inside
// brackets the character after the expression stands in for ")", which shows
// whether CR LF came in as one character or two.
inline const std::vector<evaluation> text_mode = {
    evaluation{"2+3\r\n", "5.00000000000000E+0000"},
    evaluation{"(2\r\n*3", "6.00000000000000E+0000"},
    evaluation{"(2\r*3", "6.00000000000000E+0000"},
    evaluation{"(2\r\r\n*3", "2.00000000000000E+0000"},
    evaluation{"(2\n\r\n*3", "2.00000000000000E+0000"},
    evaluation{"(2\r\x1a*3", "2.00000000000000E+0000"},
    evaluation{"2+3\x1a+4", "5.00000000000000E+0000"},
    evaluation{"(2+3\x1a", "5.00000000000000E+0000"},
    evaluation{"\x1a"
               "5",
               "0.00000000000000E+0000"}};

// A deep input: before, depth times bracket, after, and as many closing
// brackets if closed. It is built when its test runs, not as a value of the
// table: the suite starts afresh for every test, and millions of characters
// built at every start add up, most of all under an emulator.
struct deep_input {
    std::string before;
    std::string bracket;
    int depth;
    std::string after;
    bool closed;
    std::string line;
};

// Up to a million brackets open at once evaluate; one more gives the NaN of
// an invalid operation, wherever it stands.
inline const std::vector<deep_input> nesting = {
    deep_input{"", "(", 1000000, "1", true, "1.00000000000000E+0000"},
    deep_input{"", "(", 1000000, "7", false, "7.00000000000000E+0000"},
    deep_input{"", "(1+", 1000000, "1", false, "1.00000100000000E+0006"},
    deep_input{"", "(", 1000001, "1", true, "-1.#IND0000000000E+0000"},
    deep_input{"2+", "(", 1000001, "", false, "-1.#IND0000000000E+0000"},
    deep_input{"", "(", 3000000, "", false, "-1.#IND0000000000E+0000"},
    // Closed brackets no longer count: each operand here opens the millionth.
    deep_input{"", "(", 999999, "(1)+(2)", false, "3.00000000000000E+0000"}};

// Long input that ends at a 0x1A right after an operator or an opening
// bracket, as the last byte of a 32 KiB piece and of the program's first
// read of 256 KiB, and as the first of the next: the rest of the file is
// never read.
inline const std::vector<deep_input> long_input = {
    deep_input{"", "1-1+", 57343, "1-+\x1a", false, "1.00000000000000E+0000"},
    deep_input{"", "1-1+", 57343, "1-(\x1a", false, "1.00000000000000E+0000"},
    deep_input{"",
               "1-1+",
               65535,
               "1-+\x1a"
               "9",
               false,
               "1.00000000000000E+0000"},
    deep_input{"",
               "1-1+",
               65535,
               "1-(\x1a"
               "9",
               false,
               "1.00000000000000E+0000"},
    deep_input{"",
               "1-1+",
               65535,
               "1-1+\x1a"
               "9",
               false,
               "0.00000000000000E+0000"},
    deep_input{"",
               "1-1+",
               65535,
               "2-1(\x1a"
               "9",
               false,
               "1.00000000000000E+0000"}};

// Every table, by its name.
inline const std::vector<std::pair<std::string, const std::vector<evaluation>*>> line_tables = {
    {"grammar", &grammar},
    {"number", &number},
    {"extended_precision", &extended_precision},
    {"stored_as_double", &stored_as_double},
    {"result_line", &result_line},
    {"special_values", &special_values},
    {"text_mode", &text_mode},
};

inline const std::vector<std::pair<std::string, const std::vector<deep_input>*>> nesting_tables = {
    {"nesting", &nesting},
    {"long_input", &long_input},
};

}  // namespace line_cases
