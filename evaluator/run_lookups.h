// run_lookups.h -- the tables a run of digits among sixteen characters looks
// up: the sliding-load window and the inverses of the powers of five.

#pragma once

#include <array>
#include <cstdint>

namespace evaluate::detail
{

// Holds what a run of count digits among sixteen characters looks up, by the
// count of characters after it, 16 - count, in one object so that one
// address reaches both: each back end's digit_lanes::run() loads the window;
// run_value() (sixteen_digits.h) multiplies by an inverse.
struct run_lookups {
    // A load from window + 16 - count keeps the low four bits of the first
    // count characters, a digit's value, and clears the others: the usual
    // sliding load from a table of ones and then zeros, which stands in for
    // a mask made by a shift of variable count.
    std::array<unsigned char, 32> window;
    // The inverses of the powers of five modulo 2^64, which divide exactly
    // by a product (see sixteen_digits.h).
    std::array<std::uint64_t, 17> inverse_powers_of_five;
};

inline constexpr run_lookups run_tables = [] {
    run_lookups tables{};
    for (int i = 0; i < 16; ++i) tables.window[i] = 0x0F;
    // Computes the inverses by Newton's iteration, x <- x * (2 - a * x),
    // which doubles the correct low bits each time: 3, 6, 12, 24, 48, 96
    // (Hacker's Delight, chapter 10, exact division by constants).
    std::uint64_t power = 1;
    for (std::uint64_t& inverse : tables.inverse_powers_of_five) {
        inverse = power;  // right in the lowest three bits, as for any odd number
        for (int i = 0; i < 5; ++i) inverse *= 2 - power * inverse;
        power *= 5;
    }
    return tables;
}();
static_assert([] {
    std::uint64_t power = 1;
    for (std::uint64_t inverse : run_tables.inverse_powers_of_five) {
        if (power * inverse != 1)
            return false;
        power *= 5;
    }
    return true;
}());

}  // namespace evaluate::detail
