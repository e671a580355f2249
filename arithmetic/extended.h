// extended.h -- the x87 FPU's extended arithmetic, on the unit or in software,
// and the floating-point mode it runs in.

#pragma once

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>

#include "soft_extended.h"

namespace evaluate::detail
{

// Each step's result, each number and each divisor is rounded to a double
// where it is stored. A compiler that evaluates double expressions at a wider
// precision (FLT_EVAL_METHOD 2, 32-bit x86 without SSE2) keeps them unrounded
// and changes results in the last bit.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "double expressions must be evaluated in double");

// The program keeps faith with the x87 FPU, whose every product, quotient, sum and
// difference keeps a 64-bit significand (round to nearest, ties to even) until
// the result is stored as a double. The build finds out whether long double
// is that format here (x86, with GCC or clang) and sets EXTENDED_ON_X87 to 1
// where it is and software arithmetic is not asked for; with 0 the same
// arithmetic is done in software.
#if !defined(EXTENDED_ON_X87)
#error "the build sets EXTENDED_ON_X87"
#endif

// The mode the arithmetic runs in, for as long as this lives: round to
// nearest, every exception masked and, on the x87 unit, a 64-bit significand,
// as the systems built for start a program. The caller's mode comes back at
// the end, and so do its exception flags, without those the evaluation
// raised, so code that calls the evaluator keeps its own.
class extended_mode
{
public:
    extended_mode();
    ~extended_mode();
    extended_mode(const extended_mode&) = delete;
    extended_mode& operator=(const extended_mode&) = delete;

private:
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    // On x86 the mode is two registers, the x87 unit's control word and the
    // SSE unit's MXCSR, which holds its flags too; each is read, and written
    // only where it is not already as needed. The x87 unit's flags, in its
    // status word, are cleared at the end where the evaluation raised one.
    // This takes a few instructions where fegetenv and fesetenv, which store
    // and load the x87 unit's whole environment, take hundreds of cycles.
    static constexpr std::uint16_t x87_flags = 0x3F;  // IE DE ZE OE UE PE
    static constexpr std::uint16_t x87_precision_and_rounding = 0xF00;
    static constexpr std::uint16_t x87_needed = 0x33F;  // 64 bits, to nearest, all masked
    static constexpr std::uint32_t sse_flags = 0x3F;
    static constexpr std::uint32_t sse_needed = 0x1F80;  // all masked, to nearest, no DAZ or FTZ

    static std::uint16_t x87_control()
    {
        std::uint16_t control;
        asm volatile("fnstcw %0" : "=m"(control));
        return control;
    }
    static std::uint16_t x87_status()
    {
        std::uint16_t status;
        asm volatile("fnstsw %0" : "=m"(status));
        return status;
    }
    static std::uint32_t sse_control_and_status()
    {
        std::uint32_t mxcsr;
        asm volatile("stmxcsr %0" : "=m"(mxcsr));
        return mxcsr;
    }
    static void set_x87_control(std::uint16_t control)
    {
        asm volatile("fldcw %0" : : "m"(control));
    }
    static void set_sse_control_and_status(std::uint32_t mxcsr)
    {
        asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    }
    // Restores the status word's flags as the caller had them, some of them set.
    [[gnu::cold, gnu::noinline]] void restore_x87_flags() const
    {
        struct {
            std::uint16_t control, unused_1, status, unused_2;
            std::uint32_t tag_and_pointers[5];
        } environment;  // as fnstenv stores it in 32-bit protected mode
        static_assert(sizeof environment == 28);
        asm volatile("fnstenv %0" : "=m"(environment));
        environment.status =
            static_cast<std::uint16_t>((environment.status & ~0xFF) | (callers_status & 0xFF));
        asm volatile("fldenv %0" : : "m"(environment));
    }

    std::uint16_t callers_control = x87_control();
    std::uint16_t callers_status = x87_status();
    std::uint32_t callers_sse = sse_control_and_status();
#else
    std::fenv_t callers;
#endif
};

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
inline extended_mode::extended_mode()
{
    const auto control =
        static_cast<std::uint16_t>((callers_control & ~x87_precision_and_rounding) | x87_needed);
    if (control != callers_control)
        set_x87_control(control);
    const std::uint32_t sse = (callers_sse & sse_flags) | sse_needed;
    if (sse != callers_sse)
        set_sse_control_and_status(sse);
}

inline extended_mode::~extended_mode()
{
    if ((x87_status() ^ callers_status) & x87_flags) {
        if (callers_status & 0xFF)
            restore_x87_flags();
        else
            asm volatile("fnclex");
    }
    if (sse_control_and_status() != callers_sse)
        set_sse_control_and_status(callers_sse);
    if (x87_control() != callers_control)
        set_x87_control(callers_control);
}
#else
// Elsewhere the environment is a register or two, and the default one is the
// mode needed.
inline extended_mode::extended_mode()
{
    std::fegetenv(&callers);
    std::fesetenv(FE_DFL_ENV);
}

inline extended_mode::~extended_mode()
{
    std::fesetenv(&callers);
}
#endif

#if !EXTENDED_ON_X87
using extended = soft_extended;

// Computes a + b, a - b, a * b or a / b, as operation says, in extended
// precision and stores it as a double.
template <class Operation>
inline double extended_step(double a, double b, Operation operation)
{
    return operation(extended(a), b);
}

#else
using extended = long double;

// The unit takes a microcode assist of hundreds of cycles to load a subnormal
// double, to compute with an infinity or a NaN, to divide by zero, and to
// store a result that overflows or underflows a double. A step whose operands
// are far enough from those cases goes to the unit at once; any other is
// looked at closely, and one that would be slow is done without the unit,
// with the same bits.
namespace x87
{

// A double's biased exponent field: 0 for zeros and subnormals, 0x7FF for
// infinities and NaNs.
inline std::uint64_t exponent_field(double x)
{
    return std::bit_cast<std::uint64_t>(x) >> 52 & 0x7FF;
}

// Whether the exponents of a and b both lie in [low, low + size), size a
// power of two: offset to start from 0, neither has a bit from size up. Zero
// and the specials lie outside every such range.
template <int low, int size>
inline bool both_within(double a, double b)
{
    static_assert(std::has_single_bit(unsigned{size}));
    constexpr std::uint64_t start = low + 1023;
    return ((exponent_field(a) - start) | (exponent_field(b) - start)) < size;
}

// Sums of such operands stay below 2^513, and a sum that is not zero is a
// multiple of 2^-564, far above the smallest normal double.
inline bool addends(double a, double b)
{
    return both_within<-512, 1024>(a, b);
}

// Products and quotients of such operands lie between 2^-512 and 2^512.
inline bool factors(double a, double b)
{
    return both_within<-256, 512>(a, b);
}

// Whether the unit is fast on a and b for operation: factors for a product
// or a quotient, addends for a sum or a difference.
template <class Operation>
inline bool fast_operands(double a, double b)
{
    if constexpr (std::is_same_v<std::multiplies<>, Operation> ||
                  std::is_same_v<std::divides<>, Operation>)
        return factors(a, b);
    else
        return addends(a, b);
}

// An infinite or NaN a with a normal b: once the running value has become
// infinite or NaN it mostly stays so, and plain double arithmetic gives the
// unit's bits for it without a call.
inline bool special_and_normal(double a, double b)
{
    return exponent_field(a) == 0x7FF && exponent_field(b) - 1 < 0x7FE;
}

// Computes the step out of line, with the unit's bits: on the unit where that
// is fast, else in double arithmetic or in software.
template <class Operation>
[[gnu::cold]] double in_general(double a, double b, Operation operation);

// a + b or a - b, as subtract says, taking no branch on it: where b is neither
// zero nor special, a - b is a + (-b), also for an infinite or NaN a. Any
// other b keeps the two apart.
struct plus_or_minus {
    bool subtract;

    template <class Number>
    Number operator()(Number a, double b) const
    {
        const std::uint64_t sign = std::uint64_t{subtract} << 63;
        return a + std::bit_cast<double>(std::bit_cast<std::uint64_t>(b) ^ sign);
    }
};

inline double in_general(double a, double b, plus_or_minus operation)
{
    return operation.subtract ? in_general(a, b, std::minus<>()) : in_general(a, b, std::plus<>());
}

}  // namespace x87

// Computes a + b, a - b, a * b or a / b, as operation says, in extended
// precision and stores it as a double: on the unit at once where it is fast
// on the operands, in double arithmetic for an infinite or NaN a with a
// normal b, out of line in any other case.
template <class Operation>
inline double extended_step(double a, double b, Operation operation)
{
    if (x87::fast_operands<Operation>(a, b))
        return operation(extended(a), b);
    if (x87::special_and_normal(a, b))
        return operation(a, b);
    return x87::in_general(a, b, operation);
}
#endif

// The four steps of a calculation, each extended_step with its operation.
inline double sum(double a, double b)
{
    return extended_step(a, b, std::plus<>());
}
inline double difference(double a, double b)
{
    return extended_step(a, b, std::minus<>());
}
inline double product(double a, double b)
{
    return extended_step(a, b, std::multiplies<>());
}
inline double quotient(double a, double b)
{
    return extended_step(a, b, std::divides<>());
}

// Computes a + b or a - b, as subtract says.
inline double sum_or_difference(double a, double b, bool subtract)
{
#if EXTENDED_ON_X87
    return extended_step(a, b, x87::plus_or_minus{subtract});
#else
    return subtract ? difference(a, b) : sum(a, b);
#endif
}

// The NaN the unit produces for an invalid operation such as 0/0: quiet, with
// its sign bit set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();

}  // namespace evaluate::detail
