// rounded_once.h -- when a step on two doubles, rounded once to a double,
// has the bits of the x87 FPU's two roundings, told from the step's exact
// error.

#pragma once

// Why the error tells
//
// The x87 FPU rounds the exact result x of a + b, a - b, a * b or a / b to a
// 64-bit significand, y = fl64(x), and storing rounds y to a double,
// fl53(y); the double operation gives r = fl53(x), rounded once. Both round
// to nearest, ties to even. Take r normal, in the binade [2^e, 2^(e+1)), its
// ulp u = 2^(e-52), and the midpoints next to it, M+ = r + u/2 above and M-
// below: r - u/2, or r - u/4 where r is 2^e, whose ulp below is u/2. x lies
// in [M-, M+], the values that round to r.
//
// 1. Every midpoint has 54 significant bits, so it is a 64-bit number too:
//    as rounding is monotonic, y lies in [M-, M+] as well.
// 2. Strictly between M- and M+, y rounds to r, as x did: the two agree.
// 3. y = M+ only where x lies within half a 64-bit ulp of M+, 2^-12 u
//    there (M+ lies in r's binade), and y = M- only where x lies within
//    half a 64-bit ulp of M-: 2^-12 u, or 2^-13 u where r is 2^e. Where x is
//    the midpoint itself, y = x and both round it the same way.
//
// So the two agree wherever |x - r| < (1/2 - 2^-12) u', with u' the ulp of
// the double just below |r|: u, or u/2 where |r| is 2^e, which makes the
// bound (1/4 - 2^-13) u there, the distance from r at which 3. begins below
// it. Each check below computes |x - r| exactly, or |x - r| |b| for a
// quotient, and compares it with that bound; equality falls back, as a tie
// at the bound's end rounds to the midpoint.
//
// The exact error, where the result lies in [2^-960, 2^1023):
//   - a sum: TwoSum (Knuth), exact for any finite doubles whose rounded sum
//     does not overflow, subnormal ones among them;
//   - a product: fma(a, b, -r), exact where the error is a double: it is a
//     multiple of ulp(a) ulp(b) >= 2^(ea+eb-104) below u/2 <= 2^(ea+eb-51),
//     so 53 bits wide, and r >= 2^-960 puts ea + eb at -962 or above;
//   - a quotient: the remainder a - r b, a double (for r rounded to
//     nearest) that fma(-r, b, a) computes exactly where it is a multiple of
//     2^-1074 at least: so where |a| >= 2^-960, which puts ulp(r) ulp(b) at
//     2^(ea-105) or more; |x - r| = |a - r b| / |b|.
// Without a fused multiply-add, Dekker's product gives a product's error
// from halves split by Veltkamp's constant 2^27 + 1, exact where the
// factors' exponents lie in [-480, 544): no split overflows and no partial
// product falls below 2^-1074.
//
// Anything else falls back: zeros, infinities and NaNs give a result out of
// that range or a NaN error, which compares false.

#include <bit>
#include <cmath>
#include <cstdint>

namespace evaluate::detail::rounded_once
{

// A double's biased exponent field: 0 for zeros and subnormals, 0x7FF for
// infinities and NaNs.
inline std::uint64_t exponent_field(double x)
{
    return std::bit_cast<std::uint64_t>(x) >> 52 & 0x7FF;
}

// Tests whether the exponents of a and b both lie in [low, low + size), size
// a power of two: offset to start from 0, neither has a bit from size up.
// Zeros and specials lie outside every such range.
// With the sign shifted out the field leads the word, so one subtraction
// and one comparison test it; a field below the start wraps to 2^64 less
// at most the start, still at or above the range's size where the range
// ends within the field's 2048 values.
template <int low, int size>
inline bool both_within(double a, double b)
{
    static_assert(std::has_single_bit(unsigned{size}) && low + 1023 >= 0 &&
                  low + 1023 + size <= 2048);
    constexpr std::uint64_t start = std::uint64_t{low + 1023} << 53;
    const std::uint64_t a_from_start = (std::bit_cast<std::uint64_t>(a) << 1) - start;
    const std::uint64_t b_from_start = (std::bit_cast<std::uint64_t>(b) << 1) - start;
    return (a_from_start | b_from_start) < std::uint64_t{size} << 53;
}

// The exponent fields of results the checks cover: [2^-960, 2^1023).
inline constexpr std::uint64_t lowest_field = 1023 - 960;
inline constexpr std::uint64_t highest_field = 1023 + 1022;

inline bool in_range(double r)
{
    return exponent_field(r) - lowest_field <= highest_field - lowest_field;
}

// (1/2 - 2^-12) u' as bits: u' = 2^(f-1075), f the exponent field of the
// double below |r|, times 2047/4096 is 2^(f-1077) times 1 + 1023/1024.
// Exact: r's field is at least 63.
inline double error_bound(double r)
{
    const std::uint64_t below = (std::bit_cast<std::uint64_t>(r) << 1 >> 1) - 1;
    return std::bit_cast<double>((below & 0x7FF0'0000'0000'0000) - (std::uint64_t{54} << 52) +
                                 (std::uint64_t{0x3FF} << 42));
}

// (1/2 - 2^-11) u', the bound a quotient's remainder is measured against
// after a multiplication by |b|: its rounding, at most 2^-53 relative, keeps
// the product below (1/2 - 2^-12) u' |b|.
inline double remainder_bound(double r)
{
    const std::uint64_t below = (std::bit_cast<std::uint64_t>(r) << 1 >> 1) - 1;
    return std::bit_cast<double>((below & 0x7FF0'0000'0000'0000) - (std::uint64_t{54} << 52) +
                                 (std::uint64_t{0x1FF} << 43));
}

// Tests for r = a + b rounding as the x87 FPU does.
inline bool sum(double a, double b, double r)
{
    const double b_part = r - a;
    const double a_part = r - b_part;
    const double error = (a - a_part) + (b - b_part);
    return in_range(r) && std::fabs(error) < error_bound(r);
}

#if defined(__FP_FAST_FMA) || defined(__FMA__)
inline constexpr bool fused_multiply_add = true;
#else
inline constexpr bool fused_multiply_add = false;
#endif

// Tests for factors whose Dekker product is exact.
inline bool splits_exactly(double x, double y)
{
    return both_within<-480, 1024>(x, y);
}

// The exact error of r = fl(x * y), Dekker's way, for factors that split
// exactly.
inline double product_error(double x, double y, double r)
{
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double xs = splitter * x;
    const double x_high = xs - (xs - x);
    const double x_low = x - x_high;
    const double ys = splitter * y;
    const double y_high = ys - (ys - y);
    const double y_low = y - y_high;
    return ((x_high * y_high - r) + x_high * y_low + x_low * y_high) + x_low * y_low;
}

// Tests for r = a * b rounding as the x87 FPU does.
inline bool product(double a, double b, double r)
{
    if constexpr (fused_multiply_add)
        return in_range(r) && std::fabs(std::fma(a, b, -r)) < error_bound(r);
    else
        return splits_exactly(a, b) && in_range(r) &&
               std::fabs(product_error(a, b, r)) < error_bound(r);
}

// Tests for r = a / b rounding as the x87 FPU does.
inline bool quotient(double a, double b, double r)
{
    if constexpr (fused_multiply_add) {
        const double remainder = std::fma(-r, b, a);
        return in_range(r) && exponent_field(a) >= lowest_field &&
               std::fabs(remainder) < remainder_bound(r) * std::fabs(b);
    } else {
        // r b = p + e exactly; a - p is exact, as p lies within a factor of
        // two of a, and so is the remainder (a - p) - e, a double.
        const double p = r * b;
        const double remainder = (a - p) - product_error(r, b, p);
        return splits_exactly(r, b) && exponent_field(a) >= lowest_field &&
               std::fabs(remainder) < remainder_bound(r) * std::fabs(b);
    }
}

}  // namespace evaluate::detail::rounded_once
