#include "scientific.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "arithmetic/extended.h"

namespace evaluate::detail
{

std::string scientific(double value)
{
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value))
        return sign + "1.#INF00e+000";
    if (std::isnan(value)) {
        if (std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(default_nan))
            return "-1.#IND00e+000";
        return sign + "1.#QNAN0e+000";
    }

    // That library took the 17 most significant digits, correctly rounded, and
    // rounded them to 7 by the eighth digit alone: "1.2345685000000000e+06",
    // from 1234568.5, becomes 1.234569.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.16e", std::fabs(value));
    char kept[8] = {
        digits[0], digits[2], digits[3], digits[4], digits[5], digits[6], digits[7], '\0'};
    int exponent = std::atoi(digits + 19);
    if (digits[8] >= '5') {
        int i = 6;
        for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept[0] = '1';
            ++exponent;
        }
    }

    char text[32];
    std::snprintf(text,
                  sizeof text,
                  "%c.%se%c%03d",
                  kept[0],
                  kept + 1,
                  exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return sign + text;
}

}  // namespace evaluate::detail
