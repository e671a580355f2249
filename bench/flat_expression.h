// flat_expression.h -- the random flat expression: what the benchmark times,
// and what the tests stream across the input buffer's borders.

#pragma once

#include <cstddef>
#include <random>
#include <string>

// Says whether a fraction digit is now and then a space instead, one in 40:
// a space after the point uses up a decimal place, as a digit does.
enum class fraction_spaces { none, now_and_then };

// Returns a random flat expression of at least size bytes: numbers of 1 to 12
// integer digits without a leading zero and 0 to 12 fraction digits, all four
// operators, and brackets around short runs, but never as a divisor, which
// bc's fixed scale could make zero. Ends after its last number and brackets,
// so that more can follow.
inline std::string flat_expression(std::size_t size,
                                   std::mt19937_64& random,
                                   fraction_spaces spaces = fraction_spaces::none)
{
    std::uniform_int_distribution<int> digit(0, 9), length(0, 11), percent(0, 99), space(0, 39);
    std::string text;
    text.reserve(size + 64);
    int open = 0;
    while (text.size() < size) {
        if (open < 3 && (text.empty() || text.back() != '/') && percent(random) < 10) {
            text += '(';
            ++open;
        }
        text += static_cast<char>('1' + digit(random) % 9);
        for (int i = length(random); i > 0; --i) text += static_cast<char>('0' + digit(random));
        if (int fraction = length(random) + percent(random) % 2; fraction > 0) {
            text += '.';
            for (int i = fraction; i > 0; --i)
                text += spaces == fraction_spaces::now_and_then && space(random) == 0
                            ? ' '
                            : static_cast<char>('0' + digit(random));
        }
        if (open > 0 && percent(random) < 30) {
            text += ')';
            --open;
        }
        text += "+-*/"[percent(random) % 4];
    }
    text += '1';
    text.append(open, ')');
    return text;
}
