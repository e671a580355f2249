// x87_reference.h -- the x87 FPU's long double as the reference for
// soft_extended, and the operand classes that break such code.

// Runs the same operation on both sides and compares bit for bit. Needs a
// host whose long double is the x87 format.

#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "arithmetic/soft_extended.h"
#include "operations.h"

using evaluate::detail::soft_extended;

// The two words of the 80-bit format.
struct x87_parts {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
    bool operator==(const x87_parts&) const = default;
};

x87_parts parts_of(long double value);
x87_parts parts_of(soft_extended value);
long double long_double_from(x87_parts parts);

// A double, loaded by each side, or an extended value given by its parts.
struct operand {
    bool is_double;
    double value;
    x87_parts parts;
};

operand double_operand(double value);
operand extended_operand(x87_parts parts);
std::string describe(const operand& o);

// The extended result and the double it stores as.
struct outcome {
    x87_parts extended;
    std::uint64_t stored;
    bool operator==(const outcome&) const = default;
};

std::string describe(const outcome& o);

outcome on_hardware(operation op, const operand& a, const operand& b);
outcome on_software(operation op, const operand& a, const operand& b);

// How each side loads a double operand; an extended operand loads trivially.
x87_parts loaded_by_hardware(const operand& o);
x87_parts loaded_by_software(const operand& o);

// How each side stores an extended value as a double.
std::uint64_t stored_by_hardware(x87_parts value);
std::uint64_t stored_by_software(x87_parts value);

struct operand_pair {
    operand a;
    operand b;
};

// A kind of operand pair with a generator for it.
struct operand_class {
    const char* name;
    operand_pair (*next)(std::mt19937_64& random);
};

std::span<const operand_class> operand_classes();

// Extended values near the ends of the double range, and with the bits below
// a double's significand at or next to a tie.
x87_parts near_double_limits(std::mt19937_64& random);

// Doubles worth loading and combining on their own: zeros, the smallest and
// largest of each kind, infinities and NaNs with various payloads.
std::span<const double> edge_doubles();
