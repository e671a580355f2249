// soft_extended_known_test.cpp -- answers the x87 FPU gave, checked on every
// host: where long double is not the x87 format, soft_extended's only reference.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "arithmetic/soft_extended.h"
#include "operations.h"

using namespace evaluate::detail;

namespace
{

// Holds a double by its bits, or an extended value by its two words.
struct operand {
    // Selects how bits is read: as a whole IEEE double, or as the 64-bit significand that goes
    // with sign_exponent.
    bool is_double;
    std::uint64_t bits;
    // The sign is the top bit and the biased exponent the low 15, so 0xBF6D is negative with
    // exponent 0x3F6D. For a double it stays 0 and value_of does not read it.
    std::uint16_t sign_exponent;
};

// Takes the bit pattern, not a literal, so that a row can state NaN payloads, signed zeros and
// subnormals exactly: d(0x3FF0000000000000) is 1.0, d(0x7FF8000000000001) a quiet NaN with payload
// 1.
constexpr operand d(std::uint64_t bits)
{
    return {true, bits, 0};
}

// The sign and exponent come first here, as the number reads from the top down, but last in
// operand, so the initializer below swaps them. The format keeps its leading 1 explicit: 1.0 is
// x(0x3FFF, 0x8000000000000000).
constexpr operand x(std::uint16_t sign_exponent, std::uint64_t significand)
{
    return {false, significand, sign_exponent};
}

// One row of the tables: a op b, then both forms of the answer. The rows are brace lists without
// field names, so the order of the fields must match them.
struct known_answer {
    operand a;
    char op;
    operand b;
    operand result;  // the extended result
    // Bits of the double that the extended result rounds to. They are kept apart because this
    // second rounding can overflow, underflow or meet a tie that the extended result does not
    // show.
    std::uint64_t stored;
};

// GoogleTest finds this by argument-dependent lookup and uses it in its messages; without it a
// parameter would appear as raw bytes. The text has the form of the table entries, less the 0x, so
// a failing row can be searched for.
void PrintTo(const operand& o, std::ostream* out)
{
    // The longest text, x(XXXX:XXXXXXXXXXXXXXXX), takes 24 characters and the terminator.
    char text[48];
    if (o.is_double)
        std::snprintf(text, sizeof text, "d(%016llX)", static_cast<unsigned long long>(o.bits));
    else
        std::snprintf(text,
                      sizeof text,
                      "x(%04X:%016llX)",
                      o.sign_exponent,
                      static_cast<unsigned long long>(o.bits));
    *out << text;
}

// Prints only the operation, such as d(3FF0000000000000) / d(8000000000000000); the expected parts
// show up in the failed comparisons.
void PrintTo(const known_answer& k, std::ostream* out)
{
    PrintTo(k.a, out);
    *out << ' ' << k.op << ' ';
    PrintTo(k.b, out);
}

// A double goes through soft_extended's conversion, so its row tests the load as well as the
// operation. An extended operand is put together from its two words instead, which reaches
// exponents no double has.
soft_extended value_of(const operand& o)
{
    // The bit cast hands over the payload as written. In the row 1.0 - d(0x7FF0000000000001) the
    // payload 1 ends up 11 bits higher, as 0x800, beside the quiet bit: 0xC000000000000800.
    return o.is_double ? soft_extended(std::bit_cast<double>(o.bits))
                       : soft_extended::from_parts(o.sign_exponent, o.bits);
}

// Has no state of its own: the row is the parameter, and each of the three tables is instantiated
// on this one fixture.
class soft_extended_known_test : public testing::TestWithParam<known_answer>
{
};

TEST_P(soft_extended_known_test, gives_the_unit_s_answer)
{
    const known_answer& k = GetParam();
    // The operands keep the order of the row, which matters for '-' and '/'.
    const soft_extended result = apply(operation_of(k.op), value_of(k.a), value_of(k.b));
    // The parts are compared as integers, because as floating-point values a NaN would differ from
    // itself and -0 would equal +0.
    EXPECT_EQ(result.sign_exponent(), k.result.sign_exponent);
    EXPECT_EQ(result.significand(), k.result.bits);
    // Checks the rounding from 64 bits to 53. In the row 0x361B4166B4D76C86 + 0x32C0010280000000
    // the exact sum lies just above the middle of two doubles, but the 64-bit rounding puts it
    // right on the middle: the low 11 bits of 0xDA0B35A6BB643400 are 0x400. The tie then goes to
    // the even ...6C86, where a single rounding would give ...6C87.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(result)), k.stored);
}

// clang-format off
// Invalid operations give the default NaN; NaN operands pass through quieted,
// the larger significand winning and, of equal ones, the positive; signed
// zeros; subnormal doubles load exactly.
const known_answer special_values[] = {
    {d(0x0000000000000000), '/', d(0x0000000000000000), x(0xFFFF, 0xC000000000000000), 0xFFF8000000000000},
    {d(0x7FF0000000000000), '-', d(0x7FF0000000000000), x(0xFFFF, 0xC000000000000000), 0xFFF8000000000000},
    {d(0x8000000000000000), '*', d(0x7FF0000000000000), x(0xFFFF, 0xC000000000000000), 0xFFF8000000000000},
    {d(0xFFF0000000000000), '/', d(0x7FF0000000000000), x(0xFFFF, 0xC000000000000000), 0xFFF8000000000000},
    {d(0x7FF8000000000001), '+', d(0xFFFC000000000000), x(0xFFFF, 0xE000000000000000), 0xFFFC000000000000},
    {d(0x7FF8000000000000), '+', d(0xFFF8000000000000), x(0x7FFF, 0xC000000000000000), 0x7FF8000000000000},
    {d(0xFFF8000000000000), '*', d(0x7FF8000000000000), x(0x7FFF, 0xC000000000000000), 0x7FF8000000000000},
    {d(0x3FF0000000000000), '-', d(0x7FF0000000000001), x(0x7FFF, 0xC000000000000800), 0x7FF8000000000001},
    {d(0xFFF4000000000000), '/', d(0x0000000000000000), x(0xFFFF, 0xE000000000000000), 0xFFFC000000000000},
    {d(0x8000000000000000), '+', d(0x8000000000000000), x(0x8000, 0x0000000000000000), 0x8000000000000000},
    {d(0x4008000000000000), '-', d(0x4008000000000000), x(0x0000, 0x0000000000000000), 0x0000000000000000},
    {d(0x8000000000000000), '*', d(0x4014000000000000), x(0x8000, 0x0000000000000000), 0x8000000000000000},
    {d(0x3FF0000000000000), '/', d(0x8000000000000000), x(0xFFFF, 0x8000000000000000), 0xFFF0000000000000},
    {d(0x0000000000000001), '*', d(0x3FF0000000000000), x(0x3BCD, 0x8000000000000000), 0x0000000000000001},
    {d(0x800FFFFFFFFFFFFF), '/', d(0x3FF0000000000000), x(0xBC00, 0xFFFFFFFFFFFFF000), 0x800FFFFFFFFFFFFF},
};

// Signaling NaNs: of two NaNs the x87 FPU keeps a quiet one over a signaling
// one whatever their payloads, else the larger significand, quieted; a
// subtraction leaves the sign of its NaN operand alone; a signaling double is
// quieted as it loads, before it competes.
const known_answer signaling_nans[] = {
    {x(0x7FFF, 0xC000000000000000), '+', x(0x7FFF, 0xBFFFFFFFFFFFFFFF), x(0x7FFF, 0xC000000000000000), 0x7FF8000000000000},
    {x(0xFFFF, 0xA000000000000000), '*', x(0x7FFF, 0xC000000000000001), x(0x7FFF, 0xC000000000000001), 0x7FF8000000000000},
    {x(0x7FFF, 0xBFFFFFFFFFFFFFFF), '-', x(0xFFFF, 0xC000000000000000), x(0xFFFF, 0xC000000000000000), 0xFFF8000000000000},
    {d(0xFFF0000000000001), '+', x(0x7FFF, 0xBFFFFFFFFFFFFFFF), x(0xFFFF, 0xC000000000000800), 0xFFF8000000000001},
    {x(0x7FFF, 0x8000000000000001), '/', x(0xFFFF, 0xA000000000000000), x(0xFFFF, 0xE000000000000000), 0xFFFC000000000000},
    {x(0xFFFF, 0x8000000000000001), '+', x(0x7FFF, 0x8000000000000001), x(0x7FFF, 0xC000000000000001), 0x7FF8000000000000},
    {x(0xFFFF, 0x8000000000000001), '-', d(0x3FF0000000000000), x(0xFFFF, 0xC000000000000001), 0xFFF8000000000000},
    {d(0x7FF0000000000000), '*', x(0x7FFF, 0xBFFFFFFFFFFFFFFF), x(0x7FFF, 0xFFFFFFFFFFFFFFFF), 0x7FFFFFFFFFFFFFFF},
    {x(0x7FFF, 0xA000000000000000), '/', d(0x0000000000000000), x(0x7FFF, 0xE000000000000000), 0x7FFC000000000000},
};

// Ties at the 64th bit, results that land on a tie between two doubles
// after the 64-bit rounding, cancellation, and the sticky bits of alignment
// and division.
const known_answer rounding[] = {
    // close
    {d(0xB7CFB2AC71ADCB7E), '-', d(0xB7CFB27E41ADCB7E), x(0xBF6D, 0xB8C0000000000000), 0xB6D7180000000000},
    {d(0x61744AA8F535B8FF), '-', d(0x61744AA8F43FF8FF), x(0x41FA, 0xF5C0000000000000), 0x5FAEB80000000000},
    // sum ties at 64 bits
    {d(0xA7F886788B36AEB7), '+', d(0x24AAB60000000000), x(0xBE7F, 0xC433C459B575B152), 0xA7F886788B36AEB6},
    {d(0xC8A3F3C23973DD3B), '+', d(0xC536280000000000), x(0xC08A, 0x9F9E11CB9EE9D962), 0xC8A3F3C23973DD3B},
    {d(0xAA7FD6F792EF4875), '-', d(0x27122C0000000000), x(0xBEA7, 0xFEB7BC977A43AA46), 0xAA7FD6F792EF4875},
    {d(0x9FE959112CCDCD63), '-', d(0x9C40C00000000000), x(0xBDFE, 0xCAC889666E6B17DE), 0x9FE959112CCDCD63},
    // sum double rounding
    {d(0x361B4166B4D76C86), '+', d(0x32C0010280000000), x(0x3F61, 0xDA0B35A6BB643400), 0x361B4166B4D76C86},
    {d(0x1339AD930C4E2E76), '+', d(0x0FDFFC0000000000), x(0x3D33, 0xCD6C98627173B400), 0x1339AD930C4E2E76},
    // product ties at 64 bits
    {d(0xDDC2CC2559100000), '*', d(0x31E1EDC524F00000), x(0xC0FB, 0xA881F9A64AFE6CE0), 0xCFB5103F34C95FCE},
    {d(0xB125F17A1E500000), '*', d(0xA300273381100000), x(0x3D43, 0xB139EAD57FED6C1A), 0x1436273D5AAFFDAE},
    // double rounding
    {d(0xC04DE7E5C51543ED), '*', d(0xC0D9A743ED7091F9), x(0x4013, 0xBFCBE9A42753DC00), 0x4137F97D3484EA7C},
    {d(0x40B914043D71A6AC), '*', d(0xC078DC4FB35DDA5E), x(0xC014, 0x9BDD5A09BD388C00), 0xC1437BAB4137A712},
    {d(0xC0110801E7696883), '/', d(0xBF91A4BF57F3BCFC), x(0x4006, 0xF71DC5AF888AA400), 0x406EE3B8B5F11154},
    {d(0x40892679A81FB006), '/', d(0x40885B5DF7316AFA), x(0x3FFF, 0x842B5EEA132B3C00), 0x3FF0856BDD426568},
    // sum sticky alignment
    {x(0x966A, 0x8022168800000000), '+', x(0x162A, 0x8000000000000001), x(0x966A, 0x80221687FFFFFFFF), 0x8000000000000000},
    {x(0x1CDA, 0x8000000000000001), '+', x(0x9D1A, 0x80A5F003A2980000), x(0x9D1A, 0x80A5F003A297FFFF), 0x8000000000000000},
    {x(0x1CDA, 0x8000000000000001), '-', x(0x9D1A, 0x80A5F003A2980000), x(0x1D1A, 0x80A5F003A2980001), 0x0000000000000000},
    // quotient off ties
    {x(0xA109, 0x97F9E646A92CDC95), '/', x(0xCFC4, 0x97650CA5F982C8DF), x(0x1144, 0x807DD93DBD5E8671), 0x0000000000000000},
    {x(0x6808, 0xB2CF8BA460F97436), '/', x(0xCB0D, 0x9E7F28DF36A4CF87), x(0xDCFA, 0x9067C4842BBE1CE5), 0xFFF0000000000000},
};

// Results beyond the double range or the extended one: subnormal and
// infinite doubles, extended infinities and subnormals.
const known_answer range[] = {
    // subnormal
    {d(0x3CF7C5D66A1A32DC), '*', d(0x0005AD2169DB88FC), x(0x3BD0, 0x86F0FC4D62487D65), 0x0000000000000008},
    {d(0x40B2EBD7D80F9C22), '*', d(0x800000000024DAD4), x(0xBBEE, 0xAE55B6DFBB8B2A90), 0x80000002B956DB7F},
    {d(0x800000018AF6E732), '/', d(0xC185B5FAA6B31BE6), x(0x3BD4, 0x9189452EA61036F8), 0x0000000000000092},
    {d(0x8000000000034019), '/', d(0x3F33C6A981B7044D), x(0xBBEA, 0xA84DE91AE1919A58), 0x800000002A137A47},
    // extremes
    {d(0x7FEFFFFFFFFFFFFF), '*', d(0xFFEFFFFFFFFFFFFF), x(0xC7FE, 0xFFFFFFFFFFFFF000), 0xFFF0000000000000},
    {d(0x7EB983B789257B2E), '*', d(0x7F73F4602F34DB7A), x(0x47E3, 0xFE90E01AE34F9647), 0x7FF0000000000000},
    // extended operands
    {x(0xFFEF, 0xA71B75B738B74AD5), '*', x(0xEA28, 0x959C03FDD4D49A29), x(0x7FFF, 0x8000000000000000), 0x7FF0000000000000},
    {x(0xED6E, 0xA43A5BAD4C3845CA), '*', x(0x7FF2, 0x97957FF19F031163), x(0xFFFF, 0x8000000000000000), 0xFFF0000000000000},
    {x(0x8014, 0xB55C2E945993396A), '/', x(0xC047, 0xB062538DAD85315D), x(0x0000, 0x000000000000041D), 0x0000000000000000},
    {x(0x9583, 0xF2B51907991365E3), '/', x(0xD586, 0x93BD8D1823D00696), x(0x0000, 0x06923925E9E0C3E8), 0x0000000000000000},
};

// A double and the extended value it converts to or from.
struct known_conversion {
    std::uint64_t double_bits;
    operand extended;
};

// Stores of NaNs: quieted, keeping the top 51 bits of the payload, so a
// payload only in the bits a double drops still gives a NaN.
const known_conversion stores[] = {
    {0x7FF8000000000000, x(0x7FFF, 0x8000000000000001)},
    {0xFFF8000000000001, x(0xFFFF, 0x8000000000000800)},
    {0x7FFC000000000000, x(0x7FFF, 0xA000000000000000)},
    {0xFFFFFFFFFFFFFFFF, x(0xFFFF, 0xBFFFFFFFFFFFFFFF)},
    {0x7FF8000000000000, x(0x7FFF, 0xC000000000000001)},
};

// Loads of NaNs: quieted, the payload kept whole.
const known_conversion loads[] = {
    {0x7FF0000000000001, x(0x7FFF, 0xC000000000000800)},
    {0xFFF4000000000000, x(0xFFFF, 0xE000000000000000)},
    {0x7FF7FFFFFFFFFFFF, x(0x7FFF, 0xFFFFFFFFFFFFF800)},
    {0xFFF8000000000000, x(0xFFFF, 0xC000000000000000)},
};
// clang-format on

void PrintTo(const known_conversion& c, std::ostream* out)
{
    PrintTo(d(c.double_bits), out);
    *out << " and ";
    PrintTo(c.extended, out);
}

class soft_extended_store_test : public testing::TestWithParam<known_conversion>
{
};

TEST_P(soft_extended_store_test, stores_as_the_unit_does)
{
    const known_conversion& c = GetParam();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(value_of(c.extended))),
              c.double_bits);
}

class soft_extended_load_test : public testing::TestWithParam<known_conversion>
{
};

TEST_P(soft_extended_load_test, loads_as_the_unit_does)
{
    const known_conversion& c = GetParam();
    const soft_extended loaded = value_of(d(c.double_bits));
    EXPECT_EQ(loaded.sign_exponent(), c.extended.sign_exponent);
    EXPECT_EQ(loaded.significand(), c.extended.bits);
}

INSTANTIATE_TEST_SUITE_P(special_values,
                         soft_extended_known_test,
                         testing::ValuesIn(special_values));
INSTANTIATE_TEST_SUITE_P(signaling_nans,
                         soft_extended_known_test,
                         testing::ValuesIn(signaling_nans));
INSTANTIATE_TEST_SUITE_P(rounding, soft_extended_known_test, testing::ValuesIn(rounding));
INSTANTIATE_TEST_SUITE_P(range, soft_extended_known_test, testing::ValuesIn(range));
INSTANTIATE_TEST_SUITE_P(nans, soft_extended_store_test, testing::ValuesIn(stores));
INSTANTIATE_TEST_SUITE_P(nans, soft_extended_load_test, testing::ValuesIn(loads));

}  // namespace
