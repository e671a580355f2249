// scientific.cpp -- the line for a double: 17 correctly rounded digits,
// rounded again to that C runtime's seven.

#include "scientific.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <span>

#include "arithmetic/extended.h"

namespace evaluate::detail
{

namespace
{

// Writes the line from its fields: a minus sign for a negative value, the
// first character, the point, the six characters after it (digits, or the
// rest of a special value's name), eight zeros, "E", the exponent's sign and
// four digits: "-" "1" "." "234568" "00000000" "E" "+" "0008" for -123456789.
// Returns its length.
std::size_t line(bool negative,
                 char first,
                 const char (&six)[7],
                 int exponent,
                 std::span<char, longest_line> text)
{
    char* out = text.data();
    if (negative)
        *out++ = '-';
    *out++ = first;
    *out++ = '.';
    for (int i = 0; i < 6; ++i) *out++ = six[i];
    for (int i = 0; i < 8; ++i) *out++ = '0';
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    *out++ = static_cast<char>('0' + magnitude / 1000);
    *out++ = static_cast<char>('0' + magnitude / 100 % 10);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return static_cast<std::size_t>(out - text.data());
}

constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000;

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 uint128;

constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Computes the digits of a magnitude m * 2^(b-52), m from 2^52 to 2^53 - 1
// and b from -9 to 53, from its bits; returns nothing for any other b. The
// power of ten E of the first digit lies from -3 to 16, and the magnitude
// times 10^(16-E) is 2m * 10^(16-E), under 2^118, shifted right by 53 - b,
// 0 to 62 bits: the digits are its whole part, rounded by the rest, ties to
// even. They never round up to 10^17: no double of these binades lies within
// half a unit of the seventeenth digit below a power of ten (the tests try
// the neighbours of each).
std::optional<seventeen_digits> computed_with_integers(std::uint64_t bits)
{
    const int b = static_cast<int>(bits >> 52) - 1023;
    if (b < -9 || b > 53)
        return std::nullopt;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int shift = 53 - b;
    auto scaled = [m](int exponent) { return uint128{m} * powers_of_ten[16 - exponent] << 1; };

    // Takes E as floor(b log10 2), computed as in Ryu, or one more where the
    // magnitude, from 2^b to 2^(b+1), reaches the next power of ten.
    const int lower = b * 78913 >> 18;
    int exponent = lower + 1;
    uint128 n = scaled(exponent);
    if ((n >> shift) < ten_to_the_16)
        n = scaled(--exponent);

    std::uint64_t digits = static_cast<std::uint64_t>(n >> shift);
    const uint128 twice_rest = (n & ((uint128{1} << shift) - 1)) << 1;
    const uint128 whole_step = uint128{1} << shift;
    if (twice_rest > whole_step || (twice_rest == whole_step && digits % 2 == 1))
        ++digits;
    return seventeen_digits{digits, exponent};
}
#else
std::optional<seventeen_digits> computed_with_integers(std::uint64_t)
{
    return std::nullopt;
}
#endif

}  // namespace

// Parses "d.dddddddddddddddde+dd" (two or three exponent digits), which
// to_chars writes exactly, with integers, whatever the floating-point mode.
// Holds the evaluation's mode because the C++ library compares the value in
// floating point, which for a subnormal raises the denormal flag of x87 and
// SSE; the mode takes it back.
seventeen_digits digits_by_to_chars(double magnitude)
{
    const extended_mode mode;
    char text[32];
    const char* end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 16).ptr;
    seventeen_digits d{static_cast<std::uint64_t>(text[0] - '0'), 0};
    for (int i = 2; i < 18; ++i) d.digits = d.digits * 10 + static_cast<unsigned>(text[i] - '0');
    for (const char* c = text + 20; c < end; ++c) d.exponent = d.exponent * 10 + (*c - '0');
    if (text[19] == '-')
        d.exponent = -d.exponent;
    return d;
}

seventeen_digits digits_of(double magnitude)
{
    const auto computed = computed_with_integers(std::bit_cast<std::uint64_t>(magnitude));
    return computed ? *computed : digits_by_to_chars(magnitude);
}

std::size_t write_scientific_line(double value, std::span<char, longest_line> text)
{
    // Works from the bits, so that no floating-point mode changes the line
    // and no exception flag is raised, not even for a signalling NaN.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    constexpr std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
    if (magnitude == infinity)
        return line(negative, '1', "#INF00", 0, text);
    if (magnitude > infinity) {
        if (bits == std::bit_cast<std::uint64_t>(default_nan))
            return line(true, '1', "#IND00", 0, text);
        return line(negative, '1', "#QNAN0", 0, text);
    }

    // Rounds the 17 digits to 7 by the eighth digit alone, as that C runtime
    // did: 1234568.5, 1.2345685000000000e+06, gives 1.234569; and 1.0000015,
    // which is 1.00000149999999998... as a double, 1.0000015000000000e+00,
    // gives 1.000002.
    seventeen_digits d = digits_of(std::bit_cast<double>(magnitude));
    auto seven = static_cast<std::uint32_t>((d.digits / 1'000'000'000 + 5) / 10);
    if (seven == 10'000'000) {
        seven = 1'000'000;
        ++d.exponent;
    }
    char six[7] = {};
    for (int i = 5; i >= 0; --i, seven /= 10) six[i] = static_cast<char>('0' + seven % 10);
    return line(negative, static_cast<char>('0' + seven), six, d.exponent, text);
}

std::string scientific_line(double value)
{
    std::array<char, longest_line> text;
    return std::string(text.data(), write_scientific_line(value, text));
}

}  // namespace evaluate::detail
