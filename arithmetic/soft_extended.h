// soft_extended.h -- the x87 FPU's 80-bit extended format in integer
// arithmetic, for hosts whose long double is not that format.

#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace evaluate::detail
{

// Rounds every sum, difference, product and quotient once from the exact
// result to a 64-bit significand (nearest, ties to even) over the full 15-bit
// exponent range, with the x87 FPU's signed zeros, infinities and NaNs and
// every exception masked.
class soft_extended
{
public:
    constexpr soft_extended() = default;

    // Converts exactly, subnormals included; quiets a NaN, as the x87 FPU loads it.
    constexpr soft_extended(double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        const bool negative = bits >> 63;
        const int biased = static_cast<int>(bits >> 52) & 0x7FF;
        const std::uint64_t fraction = bits & double_fraction_mask;
        if (biased == 0x7FF) {
            *this = fraction == 0 ? infinity(negative)
                                  : soft_extended(sign_bit(negative) | max_biased,
                                                  integer_bit | quiet_bit | fraction << 11);
        } else if (biased != 0) {
            *this = finite(negative, biased - 1023, integer_bit | fraction << 11);
        } else if (fraction != 0) {
            const int shift = std::countl_zero(fraction);
            *this = finite(negative, -1011 - shift, fraction << shift);
        } else {
            *this = zero(negative);
        }
    }

    constexpr soft_extended(int value)
    {
        if (value == 0)
            return;
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : value;
        const int shift = std::countl_zero(magnitude);
        *this = finite(negative, 63 - shift, magnitude << shift);
    }

    // Builds from the two words the x87 FPU stores: sign and biased exponent,
    // and the significand with its explicit integer bit. Unnormals and other
    // encodings the x87 FPU never produces are not supported.
    static constexpr soft_extended from_parts(std::uint16_t sign_exponent,
                                              std::uint64_t significand)
    {
        return soft_extended(sign_exponent, significand);
    }
    constexpr std::uint16_t sign_exponent() const { return sign_and_exponent; }
    constexpr std::uint64_t significand() const { return significand_bits; }

    // Rounds once to nearest even, to a subnormal or to infinity where the value
    // is out of a double's range; a NaN keeps the top of its significand,
    // quieted, as the x87 FPU stores a signaling one.
    constexpr operator double() const
    {
        const std::uint64_t sign = std::uint64_t{is_negative()} << 63;
        if (is_infinity())
            return std::bit_cast<double>(sign | double_infinity);
        if (is_nan())
            return std::bit_cast<double>(
                sign | double_infinity |
                ((significand_bits | quiet_bit) >> 11 & double_fraction_mask));
        if (significand_bits == 0)
            return std::bit_cast<double>(sign);
        const unpacked u = unpack();
        const rounded r = round(u.exponent, wide{u.significand, 0}, 53, -1022);
        if (r.exponent > 1023)
            return std::bit_cast<double>(sign | double_infinity);
        if (r.significand >> 52 == 0)
            return std::bit_cast<double>(sign | r.significand);
        return std::bit_cast<double>(sign | std::uint64_t(r.exponent + 1023) << 52 |
                                     (r.significand & double_fraction_mask));
    }

    friend constexpr soft_extended operator+(soft_extended a, soft_extended b)
    {
        return add(a, b, false);
    }
    friend constexpr soft_extended operator-(soft_extended a, soft_extended b)
    {
        return add(a, b, true);
    }
    friend constexpr soft_extended operator*(soft_extended a, soft_extended b)
    {
        return multiply(a, b);
    }
    friend constexpr soft_extended operator/(soft_extended a, soft_extended b)
    {
        return divide(a, b);
    }

    // Overloads mixed operands, which the built-in operators would otherwise
    // also match through the implicit conversion to double.
    template <class T>
    static constexpr bool exact_operand = std::same_as<T, double> || std::same_as<T, int>;

    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator+(soft_extended a, T b) { return a + soft_extended(b); }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator+(T a, soft_extended b) { return soft_extended(a) + b; }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator-(soft_extended a, T b) { return a - soft_extended(b); }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator-(T a, soft_extended b) { return soft_extended(a) - b; }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator*(soft_extended a, T b) { return a * soft_extended(b); }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator*(T a, soft_extended b) { return soft_extended(a) * b; }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator/(soft_extended a, T b) { return a / soft_extended(b); }
    template <class T>
    requires exact_operand<T>
    friend constexpr soft_extended operator/(T a, soft_extended b) { return soft_extended(a) / b; }

    // Deleted: through double these would quietly drop the extended precision.
    friend soft_extended operator-(soft_extended) = delete;
    friend bool operator==(soft_extended, soft_extended) = delete;
    friend void operator<=>(soft_extended, soft_extended) = delete;

private:
    // An unsigned 128-bit integer as two words, with the few operations needed
    // here: standard C++ has no integer wider than 64 bits.
    struct wide {
        std::uint64_t high = 0;
        std::uint64_t low = 0;

        friend constexpr bool operator==(wide, wide) = default;
        // Compares high first, then low.
        friend constexpr auto operator<=>(wide, wide) = default;

        static constexpr wide product(std::uint64_t a, std::uint64_t b)
        {
            const std::uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
            const std::uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
            const std::uint64_t low_low = a_low * b_low;
            const std::uint64_t high_low = a_high * b_low;
            const std::uint64_t low_high = a_low * b_high;
            // The middle column cannot overflow: at most (2^32 - 1)^2 + 2 (2^32 - 1).
            const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + low_high;
            return {a_high * b_high + (high_low >> 32) + (middle >> 32),
                    middle << 32 | (low_low & 0xFFFFFFFF)};
        }

        friend constexpr wide operator+(wide a, wide b)
        {
            const std::uint64_t low = a.low + b.low;
            return {a.high + b.high + (low < a.low), low};
        }
        friend constexpr wide operator-(wide a, wide b)
        {
            return {a.high - b.high - (a.low < b.low), a.low - b.low};
        }
        friend constexpr wide operator|(wide a, wide b) { return {a.high | b.high, a.low | b.low}; }

        // Shifts by 0 to 127; the bits crossing words shift in two steps, since
        // a shift by 64 is undefined.
        constexpr wide shifted_left(int n) const
        {
            return n < 64 ? wide{high << n | low >> 1 >> (63 - n), low << n}
                          : wide{low << (n - 64), 0};
        }
        constexpr wide shifted_right(int n) const
        {
            return n < 64 ? wide{high >> n, low >> n | high << 1 << (63 - n)}
                          : wide{0, high >> (n - 64)};
        }

        constexpr int countl_zero() const
        {
            return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
        }
    };

    struct divided {
        std::uint64_t quotient;
        std::uint64_t remainder;
    };

    // Divides for a divisor with its top bit set and a quotient below 2^64
    // (dividend.high < divisor): long division in base 2^32, each quotient
    // digit estimated from the divisor's top digit, then corrected exactly by
    // its bottom one.
    static constexpr divided long_divide(wide dividend, std::uint64_t divisor)
    {
        const std::uint64_t divisor_high = divisor >> 32;
        const std::uint64_t divisor_low = divisor & 0xFFFFFFFF;
        // Returns the quotient digit and remainder of top × 2^32 + digit, top
        // below the divisor.
        const auto next_digit = [&](std::uint64_t top, std::uint64_t digit) {
            std::uint64_t q = top / divisor_high;
            std::uint64_t r = top - q * divisor_high;
            while (q >> 32 != 0 || q * divisor_low > (r << 32 | digit)) {
                --q;
                r += divisor_high;
                if (r >> 32 != 0)
                    break;
            }
            // Exact modulo 2^64, and the true remainder is below the divisor.
            return divided{q, (top << 32 | digit) - q * divisor};
        };
        const divided high = next_digit(dividend.high, dividend.low >> 32);
        const divided low = next_digit(high.remainder, dividend.low & 0xFFFFFFFF);
        return {high.quotient << 32 | low.quotient, low.remainder};
    }

    // Returns the lowest count bits of a word, count from 0 to 64.
    static constexpr std::uint64_t low_bits(int count)
    {
        return count == 0 ? 0 : ~std::uint64_t{0} >> (64 - count);
    }

    static constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
    static constexpr std::uint16_t max_biased = 0x7FFF;
    static constexpr int bias = 16383;
    static constexpr int min_exponent = 1 - bias;
    static constexpr int max_exponent = bias;
    static constexpr std::uint64_t double_fraction_mask = (std::uint64_t{1} << 52) - 1;
    static constexpr std::uint64_t double_infinity = std::uint64_t{0x7FF} << 52;

    // A finite nonzero value: significand × 2^(exponent - 63), top bit set.
    struct unpacked {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };

    // significand × 2^(exponent - precision + 1); below 2^(precision - 1)
    // only at the smallest exponent, as a subnormal or zero.
    struct rounded {
        int exponent;
        std::uint64_t significand;
    };

    constexpr soft_extended(std::uint16_t sign_exponent, std::uint64_t significand)
        : significand_bits(significand), sign_and_exponent(sign_exponent)
    {
    }

    static constexpr std::uint16_t sign_bit(bool negative) { return negative ? 0x8000 : 0; }
    static constexpr soft_extended zero(bool negative) { return {sign_bit(negative), 0}; }
    static constexpr soft_extended infinity(bool negative)
    {
        return {static_cast<std::uint16_t>(sign_bit(negative) | max_biased), integer_bit};
    }
    // Returns the x87 FPU's default NaN ("indefinite"), an invalid operation's result.
    static constexpr soft_extended default_nan() { return {0xFFFF, integer_bit | quiet_bit}; }

    // Builds a normalized value whose exponent is known to be in range.
    static constexpr soft_extended finite(bool negative, int exponent, std::uint64_t significand)
    {
        return {static_cast<std::uint16_t>(sign_bit(negative) | (exponent + bias)), significand};
    }

    constexpr bool is_negative() const { return sign_and_exponent >> 15; }
    constexpr int biased_exponent() const { return sign_and_exponent & max_biased; }
    constexpr bool is_infinity() const
    {
        return biased_exponent() == max_biased && significand_bits == integer_bit;
    }
    constexpr bool is_nan() const
    {
        return biased_exponent() == max_biased && significand_bits != integer_bit;
    }
    constexpr bool is_zero() const { return biased_exponent() == 0 && significand_bits == 0; }
    constexpr soft_extended negated() const
    {
        return {static_cast<std::uint16_t>(sign_and_exponent ^ 0x8000), significand_bits};
    }

    // Unpacks a finite nonzero value, normalizing an extended subnormal.
    constexpr unpacked unpack() const
    {
        if (biased_exponent() == 0) {
            const int shift = std::countl_zero(significand_bits);
            return {is_negative(), min_exponent - shift, significand_bits << shift};
        }
        return {is_negative(), biased_exponent() - bias, significand_bits};
    }

    // Rounds significand × 2^(exponent - 127), top bit set, to precision bits
    // (at most 64) at or above the step of the smallest subnormal. Whatever
    // was inexact below the 128 bits must be in the lowest bit.
    static constexpr rounded round(int exponent,
                                   wide significand,
                                   int precision,
                                   int smallest_exponent)
    {
        int dropped = 128 - precision;
        if (exponent < smallest_exponent) {
            dropped += smallest_exponent - exponent;
            exponent = smallest_exponent;
        }
        if (dropped > 128)
            return {exponent, 0};  // less than half the smallest step
        // At least 64 bits are dropped, so what is kept lies in the high word.
        std::uint64_t kept = dropped == 128 ? 0 : significand.high >> (dropped - 64);
        const wide rest{significand.high & low_bits(dropped - 64), significand.low};
        const wide half = dropped == 64 ? wide{0, std::uint64_t{1} << 63}
                                        : wide{std::uint64_t{1} << (dropped - 65), 0};
        if (rest > half || (rest == half && (kept & 1) != 0)) {
            // All ones carry into a new top bit: the next power of two.
            const std::uint64_t largest = low_bits(precision);
            if (kept == largest) {
                kept = largest / 2 + 1;
                ++exponent;
            } else {
                ++kept;
            }
        }
        return {exponent, kept};
    }

    // Rounds the exact value significand × 2^(exponent - 127) to this format.
    static constexpr soft_extended pack(bool negative, int exponent, wide significand)
    {
        const int shift = significand.countl_zero();
        const rounded r =
            round(exponent - shift, significand.shifted_left(shift), 64, min_exponent);
        if (r.exponent > max_exponent)
            return infinity(negative);
        if ((r.significand & integer_bit) == 0)
            return {sign_bit(negative), r.significand};
        return finite(negative, r.exponent, r.significand);
    }

    // Passes a NaN operand through, quieted. Of two, the one with the larger
    // significand as it came, so a quiet NaN over a signaling one, its quiet
    // bit being the top of the fraction; of equal ones, the positive.
    static constexpr soft_extended propagate_nan(soft_extended a, soft_extended b)
    {
        const bool a_larger = a.significand_bits > b.significand_bits;
        const bool same_significand = a.significand_bits == b.significand_bits;
        a.significand_bits |= a.is_nan() ? quiet_bit : 0;
        b.significand_bits |= b.is_nan() ? quiet_bit : 0;
        if (!b.is_nan())
            return a;
        if (!a.is_nan())
            return b;
        if (!same_significand)
            return a_larger ? a : b;
        return a.is_negative() ? b : a;
    }

    static constexpr soft_extended add(soft_extended a, soft_extended b, bool subtract)
    {
        if (a.is_nan() || b.is_nan())
            return propagate_nan(a, b);
        if (subtract)
            b = b.negated();
        if (a.is_infinity()) {
            if (b.is_infinity() && a.is_negative() != b.is_negative())
                return default_nan();
            return a;
        }
        if (b.is_infinity())
            return b;
        if (b.is_zero())
            return a.is_zero() ? zero(a.is_negative() && b.is_negative()) : a;
        if (a.is_zero())
            return b;

        unpacked larger = a.unpack();
        unpacked smaller = b.unpack();
        if (larger.exponent < smaller.exponent ||
            (larger.exponent == smaller.exponent && larger.significand < smaller.significand)) {
            const unpacked swapped = larger;
            larger = smaller;
            smaller = swapped;
        }
        // One bit of headroom for the carry; what the alignment shifts out
        // only matters as a sticky bit far below the rounding position.
        const wide big = wide{0, larger.significand}.shifted_left(63);
        wide small = wide{0, smaller.significand}.shifted_left(63);
        const int distance = larger.exponent - smaller.exponent;
        if (distance >= 127) {
            small = wide{0, 1};
        } else {
            const bool lost = distance <= 64
                                  ? (small.low & low_bits(distance)) != 0
                                  : small.low != 0 || (small.high & low_bits(distance - 64)) != 0;
            small = small.shifted_right(distance) | wide{0, lost};
        }
        const wide sum = larger.negative == smaller.negative ? big + small : big - small;
        if (sum == wide{})
            return zero(false);
        return pack(larger.negative, larger.exponent + 1, sum);
    }

    static constexpr soft_extended multiply(soft_extended a, soft_extended b)
    {
        if (a.is_nan() || b.is_nan())
            return propagate_nan(a, b);
        const bool negative = a.is_negative() != b.is_negative();
        if (a.is_infinity() || b.is_infinity())
            return a.is_zero() || b.is_zero() ? default_nan() : infinity(negative);
        if (a.is_zero() || b.is_zero())
            return zero(negative);
        const unpacked x = a.unpack();
        const unpacked y = b.unpack();
        return pack(
            negative, x.exponent + y.exponent + 1, wide::product(x.significand, y.significand));
    }

    static constexpr soft_extended divide(soft_extended a, soft_extended b)
    {
        if (a.is_nan() || b.is_nan())
            return propagate_nan(a, b);
        const bool negative = a.is_negative() != b.is_negative();
        if (a.is_infinity())
            return b.is_infinity() ? default_nan() : infinity(negative);
        if (b.is_infinity())
            return zero(negative);
        if (b.is_zero())
            return a.is_zero() ? default_nan() : infinity(negative);
        if (a.is_zero())
            return zero(negative);
        const unpacked x = a.unpack();
        const unpacked y = b.unpack();
        // One division gives the 64 bits of the quotient; the remainder tells
        // the bit after them and whether anything lies below that.
        const int shift = x.significand < y.significand ? 64 : 63;
        const divided d = long_divide(wide{0, x.significand}.shifted_left(shift), y.significand);
        const bool next_bit = d.remainder >= y.significand - d.remainder;
        const bool below = next_bit ? d.remainder != y.significand - d.remainder : d.remainder != 0;
        return pack(negative,
                    x.exponent - y.exponent + 63 - shift,
                    wide{d.quotient, std::uint64_t{next_bit} << 63 | below});
    }

    std::uint64_t significand_bits = 0;
    std::uint16_t sign_and_exponent = 0;
};

}  // namespace evaluate::detail
