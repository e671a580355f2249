// x87_reference.cpp -- the x87 FPU's long double and soft_extended side by
// side, and the operands drawn to compare them on.

#include "x87_reference.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

x87_parts parts_of(long double value)
{
    x87_parts parts{};
    std::memcpy(&parts.significand, &value, sizeof parts.significand);
    std::memcpy(&parts.sign_exponent,
                reinterpret_cast<const char*>(&value) + sizeof parts.significand,
                sizeof parts.sign_exponent);
    return parts;
}

x87_parts parts_of(soft_extended value)
{
    return {value.sign_exponent(), value.significand()};
}

long double long_double_from(x87_parts parts)
{
    long double value = 0;
    std::memcpy(&value, &parts.significand, sizeof parts.significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof parts.significand,
                &parts.sign_exponent,
                sizeof parts.sign_exponent);
    return value;
}

operand double_operand(double value)
{
    return {true, value, {}};
}

operand extended_operand(x87_parts parts)
{
    return {false, 0, parts};
}

namespace
{

std::string hex(x87_parts parts)
{
    char text[32];
    std::snprintf(text,
                  sizeof text,
                  "%04X:%016llX",
                  parts.sign_exponent,
                  static_cast<unsigned long long>(parts.significand));
    return text;
}

std::string hex(std::uint64_t bits)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
    return text;
}

long double hardware_value(const operand& o)
{
    return o.is_double ? static_cast<long double>(o.value) : long_double_from(o.parts);
}

soft_extended software_value(const operand& o)
{
    return o.is_double ? soft_extended(o.value)
                       : soft_extended::from_parts(o.parts.sign_exponent, o.parts.significand);
}

}  // namespace

std::string describe(const operand& o)
{
    if (o.is_double)
        return "double " + hex(std::bit_cast<std::uint64_t>(o.value));
    return "extended " + hex(o.parts);
}

std::string describe(const outcome& o)
{
    return hex(o.extended) + ", stored " + hex(o.stored);
}

outcome on_hardware(operation op, const operand& a, const operand& b)
{
    const long double result = apply(op, hardware_value(a), hardware_value(b));
    return {parts_of(result), std::bit_cast<std::uint64_t>(static_cast<double>(result))};
}

outcome on_software(operation op, const operand& a, const operand& b)
{
    const soft_extended result = apply(op, software_value(a), software_value(b));
    return {parts_of(result), std::bit_cast<std::uint64_t>(static_cast<double>(result))};
}

x87_parts loaded_by_hardware(const operand& o)
{
    return parts_of(hardware_value(o));
}

x87_parts loaded_by_software(const operand& o)
{
    return parts_of(software_value(o));
}

std::uint64_t stored_by_hardware(x87_parts value)
{
    return std::bit_cast<std::uint64_t>(static_cast<double>(long_double_from(value)));
}

std::uint64_t stored_by_software(x87_parts value)
{
    return std::bit_cast<std::uint64_t>(
        static_cast<double>(soft_extended::from_parts(value.sign_exponent, value.significand)));
}

namespace
{

using random_engine = std::mt19937_64;

int uniform(random_engine& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool coin(random_engine& random)
{
    return random() & 1;
}

double with_random_sign(random_engine& random, double value)
{
    return coin(random) ? -value : value;
}

// Draws a double with a random sign and fraction and an exponent in [low, high].
double random_double(random_engine& random, int low, int high)
{
    const std::uint64_t biased = static_cast<std::uint64_t>(uniform(random, low, high) + 1023);
    const std::uint64_t fraction = random() >> 12;
    return with_random_sign(random, std::bit_cast<double>(biased << 52 | fraction));
}

double random_subnormal(random_engine& random)
{
    const std::uint64_t fraction = (random() >> 12) >> uniform(random, 0, 51);
    return with_random_sign(random, std::bit_cast<double>(fraction == 0 ? 1 : fraction));
}

double random_edge_double(random_engine& random)
{
    const std::span<const double> edges = edge_doubles();
    return edges[random() % edges.size()];
}

std::uint64_t random_odd(random_engine& random, std::uint64_t low, std::uint64_t high)
{
    return std::uniform_int_distribution<std::uint64_t>(low, high)(random) | 1;
}

operand_pair pair_of(double a, double b)
{
    return {double_operand(a), double_operand(b)};
}

operand_pair random_bits(random_engine& random)
{
    return pair_of(std::bit_cast<double>(random()), std::bit_cast<double>(random()));
}

operand_pair ordinary(random_engine& random)
{
    return pair_of(random_double(random, -40, 40), random_double(random, -40, 40));
}

// Operands of nearly the same magnitude: sums and differences cancel.
operand_pair close(random_engine& random)
{
    const double a = random_double(random, -1000, 1000);
    std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    bits += static_cast<std::uint64_t>(uniform(random, -4096, 4096)) << uniform(random, 0, 40);
    return pair_of(a, with_random_sign(random, std::bit_cast<double>(bits)));
}

// An integer of 64 significant bits plus a half: the sum is a tie at the 64th bit.
operand_pair sum_ties_at_64_bits(random_engine& random)
{
    const int scale = uniform(random, -900, 900);
    const double big = std::ldexp(random_double(random, 0, 0), 63);
    const double half = uniform(random, 0, 2047) + 0.5;
    return pair_of(std::ldexp(big, scale), std::ldexp(with_random_sign(random, half), scale));
}

// Near 2^63 a double steps by 2048: adding about 1024 rounds to 64 bits
// first and then lands on, or next to, a tie between two doubles.
operand_pair sum_double_rounding(random_engine& random)
{
    const int scale = uniform(random, -900, 900);
    const double big = std::ldexp(random_double(random, 0, 0), 63);
    static const double offsets[] = {0.5, -0.5, 0.25, -0.25, 0.75, 1.5, 0};
    const double near_half_step = 1024 + offsets[random() % std::size(offsets)] +
                                  std::ldexp(uniform(random, -8, 8), -uniform(random, 2, 60));
    return pair_of(std::ldexp(big, scale),
                   std::ldexp(with_random_sign(random, near_half_step), scale));
}

// Two odd integers whose product has exactly 65 bits: a tie at the 64th bit.
operand_pair product_ties_at_64_bits(random_engine& random)
{
    const std::uint64_t x =
        random_odd(random, std::uint64_t{1} << 32, (std::uint64_t{1} << 33) - 1);
    const std::uint64_t y = random_odd(
        random, (std::uint64_t{1} << 63) / x * 2 + 2, (std::uint64_t{1} << 63) / x * 4 - 4);
    return pair_of(
        std::ldexp(with_random_sign(random, static_cast<double>(x)), uniform(random, -500, 500)),
        std::ldexp(with_random_sign(random, static_cast<double>(y)), uniform(random, -500, 500)));
}

// Ordinary pairs for which some operation's 64-bit result sits exactly
// halfway between two doubles: storing it rounds a second time.
operand_pair double_rounding(random_engine& random)
{
    for (;;) {
        const operand_pair pair =
            pair_of(random_double(random, -20, 20), random_double(random, -20, 20));
        for (operation op : all_operations)
            if ((on_hardware(op, pair.a, pair.b).extended.significand & 0x7FF) == 0x400)
                return pair;
    }
}

operand_pair subnormal(random_engine& random)
{
    const double other = coin(random)   ? random_subnormal(random)
                         : coin(random) ? random_double(random, -1022, 1023)
                                        : random_double(random, -60, 60);
    return coin(random) ? pair_of(random_subnormal(random), other)
                        : pair_of(other, random_subnormal(random));
}

// The largest and smallest doubles: products and quotients that overflow or
// underflow the double range, but not the extended one.
operand_pair extremes(random_engine& random)
{
    const auto extreme = [&random] {
        switch (uniform(random, 0, 3)) {
            case 0:
                return random_double(random, 1000, 1023);
            case 1:
                return random_double(random, -1022, -1000);
            case 2:
                return with_random_sign(random, std::numeric_limits<double>::max());
            default:
                return random_subnormal(random);
        }
    };
    return pair_of(extreme(), extreme());
}

operand_pair specials(random_engine& random)
{
    const double special = random_edge_double(random);
    const double other = coin(random) ? random_edge_double(random) : random_double(random, -5, 5);
    return coin(random) ? pair_of(special, other) : pair_of(other, special);
}

// Extended values over the whole exponent range, subnormals included: sums,
// products and quotients that overflow or underflow the format itself.
x87_parts random_extended(random_engine& random)
{
    const std::uint16_t sign = coin(random) ? 0x8000 : 0;
    const int biased = coin(random)   ? uniform(random, 0, 0x7FFE)
                       : coin(random) ? uniform(random, 0x7FFE - 64, 0x7FFE)
                                      : uniform(random, 0, 64);
    std::uint64_t significand = random();
    if (biased == 0)
        significand >>= uniform(random, 1, 63);
    else
        significand |= std::uint64_t{1} << 63;
    return {static_cast<std::uint16_t>(sign | biased), significand};
}

operand_pair extended_operands(random_engine& random)
{
    return {extended_operand(random_extended(random)), extended_operand(random_extended(random))};
}

// A NaN of either kind and sign, its payload anywhere below the quiet bit,
// or only in the low bits a double drops.
x87_parts random_nan(random_engine& random)
{
    std::uint64_t payload = random() >> 2;
    if (coin(random))
        payload >>= uniform(random, 0, 61);
    else if (coin(random))
        payload &= 0x7FF;
    const std::uint64_t quiet = coin(random) ? std::uint64_t{1} << 62 : 0;
    // Without a payload a signaling NaN would be an infinity.
    if (quiet == 0 && payload == 0)
        payload = 1;
    return {static_cast<std::uint16_t>(coin(random) ? 0xFFFF : 0x7FFF),
            std::uint64_t{1} << 63 | quiet | payload};
}

// Extended NaNs, signaling and quiet, against each other (the same
// significand with the other sign too), the edge doubles and extended values.
operand_pair nans(random_engine& random)
{
    const x87_parts nan = random_nan(random);
    operand other;
    switch (uniform(random, 0, 3)) {
        case 0:
            other = extended_operand(random_nan(random));
            break;
        case 1:
            other = extended_operand(
                {static_cast<std::uint16_t>(nan.sign_exponent ^ 0x8000), nan.significand});
            break;
        case 2:
            other = double_operand(random_edge_double(random));
            break;
        default:
            other = extended_operand(random_extended(random));
            break;
    }
    return coin(random) ? operand_pair{extended_operand(nan), other}
                        : operand_pair{other, extended_operand(nan)};
}

// Extended operands 62 to 66 places apart whose smaller one has a sparse
// significand: the bits the alignment shifts out decide a tie.
operand_pair sum_sticky_alignment(random_engine& random)
{
    const int biased = uniform(random, 100, 0x7FFE - 100);
    const x87_parts a{
        static_cast<std::uint16_t>((coin(random) ? 0x8000 : 0) | biased),
        random() >> uniform(random, 0, 63) << uniform(random, 0, 63) | std::uint64_t{1} << 63};
    const x87_parts b{
        static_cast<std::uint16_t>((coin(random) ? 0x8000 : 0) |
                                   (biased - uniform(random, 62, 66))),
        (random() & ((std::uint64_t{1} << uniform(random, 0, 3)) - 1)) | std::uint64_t{1} << 63};
    return coin(random) ? operand_pair{extended_operand(a), extended_operand(b)}
                        : operand_pair{extended_operand(b), extended_operand(a)};
}

// Returns the high 64 bits of the 128-bit product a × b, from 32-bit halves.
std::uint64_t high_word_of_product(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
    const std::uint64_t middle =
        ((a_low * b_low) >> 32) + ((a_high * b_low) & 0xFFFFFFFF) + a_low * b_high;
    return a_high * b_high + ((a_high * b_low) >> 32) + (middle >> 32);
}

// Extended operands whose quotient is a tie at the 64th bit plus or minus a
// hair: a × 2^64 = b × t + r for an odd 65-bit t and a small r.
operand_pair quotient_off_ties(random_engine& random)
{
    for (;;) {
        const int r = coin(random) ? uniform(random, 1, 3) : -uniform(random, 1, 3);
        const std::uint64_t b = random() | std::uint64_t{1} << 63 | 1;
        std::uint64_t inverse = b;  // Newton's iteration for b's inverse mod 2^64
        for (int i = 0; i < 5; ++i) inverse *= 2 - b * inverse;
        const std::uint64_t low_t = (std::uint64_t{0} - static_cast<std::uint64_t>(r)) * inverse;
        // b × 2^64 + b × low_t + r, which the choice of low_t makes a multiple
        // of 2^64: the low word of b × low_t is -r, so r carries out of it
        // when it is positive.
        const std::uint64_t carried = high_word_of_product(b, low_t) + (r > 0);
        const std::uint64_t a = b + carried;
        if ((low_t & 1) == 0 || a < b)
            continue;
        const auto with_exponent = [&random](std::uint64_t significand) {
            return x87_parts{static_cast<std::uint16_t>((coin(random) ? 0x8000 : 0) |
                                                        uniform(random, 100, 0x7FFE - 100)),
                             significand};
        };
        return {extended_operand(with_exponent(a)), extended_operand(with_exponent(b))};
    }
}

// Operands as the evaluator's sums of two extended results meet them.
operand_pair extended_and_double(random_engine& random)
{
    const x87_parts a = near_double_limits(random);
    return {extended_operand(a),
            double_operand(coin(random) ? std::ldexp(1.0, uniform(random, -3, 3))
                                        : random_double(random, -1022, 1023))};
}

constexpr operand_class classes[] = {
    {"random_bits", random_bits},
    {"ordinary", ordinary},
    {"close", close},
    {"sum_ties_at_64_bits", sum_ties_at_64_bits},
    {"sum_double_rounding", sum_double_rounding},
    {"product_ties_at_64_bits", product_ties_at_64_bits},
    {"double_rounding", double_rounding},
    {"subnormal", subnormal},
    {"extremes", extremes},
    {"specials", specials},
    {"extended_operands", extended_operands},
    {"nans", nans},
    {"extended_and_double", extended_and_double},
    {"sum_sticky_alignment", sum_sticky_alignment},
    {"quotient_off_ties", quotient_off_ties},
};

}  // namespace

std::span<const operand_class> operand_classes()
{
    return classes;
}

x87_parts near_double_limits(random_engine& random)
{
    const std::uint16_t sign = coin(random) ? 0x8000 : 0;
    // Subnormal doubles keep fewer bits: the tie moves up by as many places.
    const int exponent = coin(random) ? uniform(random, -1090, -1015) : uniform(random, 1015, 1025);
    const int kept_below = exponent < -1022 ? std::min(63, 11 + (-1022 - exponent)) : 11;
    std::uint64_t significand = random() | std::uint64_t{1} << 63;
    const std::uint64_t half = std::uint64_t{1} << (kept_below - 1);
    const std::uint64_t below_mask = (half << 1) - 1;
    switch (uniform(random, 0, 3)) {
        case 0:
            significand = (significand & ~below_mask) | half;
            break;
        case 1:
            significand = (significand & ~below_mask) | (half - 1);
            break;
        case 2:
            significand = (significand & ~below_mask) | (half + 1);
            break;
        default:
            break;
    }
    return {static_cast<std::uint16_t>(sign | (exponent + 16383)),
            significand | std::uint64_t{1} << 63};
}

std::span<const double> edge_doubles()
{
    using limits = std::numeric_limits<double>;
    static const std::vector<double> edges = {
        0.0,
        -0.0,
        limits::denorm_min(),
        -limits::denorm_min(),
        std::bit_cast<double>(std::uint64_t{0x000FFFFFFFFFFFFF}),
        limits::min(),
        -limits::min(),
        limits::max(),
        -limits::max(),
        1.0,
        -1.0,
        3.0,
        0.1,
        std::ldexp(1.0, 63),
        std::ldexp(1.0, 64) - 2048,
        limits::infinity(),
        -limits::infinity(),
        std::bit_cast<double>(std::uint64_t{0x7FF8000000000000}),
        std::bit_cast<double>(std::uint64_t{0xFFF8000000000000}),
        std::bit_cast<double>(std::uint64_t{0x7FF8000000000001}),
        std::bit_cast<double>(std::uint64_t{0xFFFC000000000000}),
        std::bit_cast<double>(std::uint64_t{0x7FFFFFFFFFFFFFFF}),
        std::bit_cast<double>(std::uint64_t{0x7FF0000000000001}),
        std::bit_cast<double>(std::uint64_t{0xFFF4000000000000}),
    };
    return edges;
}
