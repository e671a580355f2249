// extended.h -- the x87 FPU's extended arithmetic, on the x87 FPU or in
// software, and the floating-point mode it runs in.

#pragma once

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>

#include "rounded_once.h"
#include "soft_extended.h"

namespace evaluate::detail
{

// Requires double expressions in double: every step's result, number and
// divisor is rounded to a double where it is stored, and excess precision
// (FLT_EVAL_METHOD 2, 32-bit x86 without SSE2) would change the last bit.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "double expressions must be evaluated in double");

// The x87 FPU keeps every sum, difference, product and quotient to a 64-bit
// significand (round to nearest, ties to even) until it is stored as a double.
// The build sets EXTENDED_ON_X87 to 1 where long double is that format (x86,
// GCC or clang) and software arithmetic is not asked for; with 0 the same
// arithmetic runs in software.
#if !defined(EXTENDED_ON_X87)
#error "the build sets EXTENDED_ON_X87"
#endif

// Sets the arithmetic's mode for as long as this lives: round to nearest,
// every exception masked and, on the x87 FPU, a 64-bit significand, as the
// target systems start a program. Restores the caller's mode and exception
// flags at the end, dropping those the evaluation raised.
class extended_mode
{
public:
    extended_mode();
    ~extended_mode();
    extended_mode(const extended_mode&) = delete;
    extended_mode& operator=(const extended_mode&) = delete;

private:
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    // On x86 the mode is the x87 control word and SSE's MXCSR (which holds
    // SSE's flags too); each is written only where it differs. The x87 flags,
    // in the status word, are cleared at the end where the evaluation raised
    // one. A few instructions, where fegetenv and fesetenv, which store and
    // load the whole x87 environment, take hundreds of cycles.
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
// Elsewhere the environment is a register or two, and its default is the mode
// needed.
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

// Computes a + b or a - b, as subtract says, with no branch on it: for a b
// neither zero nor special, a - b is a + (-b), also for an infinite or NaN a.
// Any other b keeps the two apart, as the steps out of line do.
struct plus_or_minus {
    bool subtract;

    double addend(double b) const
    {
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(b) ^
                                     std::uint64_t{subtract} << 63);
    }
    template <class Number>
    Number operator()(Number a, double b) const
    {
        return a + addend(b);
    }
};

#if !EXTENDED_ON_X87
using extended = soft_extended;

// Computes a + b, a - b, a * b or a / b in extended precision and rounds it
// to a double, in software.
template <class Operation>
[[gnu::cold, gnu::noinline]] double exact_step(double a, double b, Operation operation)
{
    return operation(extended(a), b);
}

inline double exact_step(double a, double b, plus_or_minus operation)
{
    return operation.subtract ? exact_step(a, b, std::minus<>()) : exact_step(a, b, std::plus<>());
}

// Tests whether the double operation's result r has the bits of the step in
// extended precision (rounded_once.h says why the test is exact).
inline bool rounds_once(double a, double b, double r, std::plus<>)
{
    return rounded_once::sum(a, b, r);
}
inline bool rounds_once(double a, double b, double r, std::minus<>)
{
    return rounded_once::sum(a, -b, r);
}
inline bool rounds_once(double a, double b, double r, plus_or_minus operation)
{
    return rounded_once::sum(a, operation.addend(b), r);
}
inline bool rounds_once(double a, double b, double r, std::multiplies<>)
{
    return rounded_once::product(a, b, r);
}
inline bool rounds_once(double a, double b, double r, std::divides<>)
{
    return rounded_once::quotient(a, b, r);
}

#else
using extended = long double;

// The x87 FPU takes a microcode assist of hundreds of cycles to load a
// subnormal double, to compute with an infinity or a NaN, to divide by zero
// and to store a result that overflows or underflows a double. A step whose
// operands are far from those cases runs on the x87 FPU at once; any other
// is looked at out of line, and one that would be slow is done without it,
// with the same bits.
namespace x87
{

using rounded_once::both_within;
using rounded_once::exponent_field;

// Tests for addends whose sum stays below 2^513 and, unless zero, is a
// multiple of 2^-564, far above the smallest normal double.
inline bool addends(double a, double b)
{
    return both_within<-512, 1024>(a, b);
}

// Tests for factors whose product or quotient lies between 2^-512 and 2^512.
inline bool factors(double a, double b)
{
    return both_within<-256, 512>(a, b);
}

// Tests whether the x87 FPU is fast on a and b for operation.
template <class Operation>
inline bool fast_operands(double a, double b)
{
    if constexpr (std::is_same_v<std::multiplies<>, Operation> ||
                  std::is_same_v<std::divides<>, Operation>)
        return factors(a, b);
    else
        return addends(a, b);
}

// Computes the step out of line with the x87 FPU's bits: on the x87 FPU
// where that is fast, else in double arithmetic or in software.
template <class Operation>
[[gnu::cold]] double in_general(double a, double b, Operation operation);

inline double in_general(double a, double b, plus_or_minus operation)
{
    return operation.subtract ? in_general(a, b, std::minus<>()) : in_general(a, b, std::plus<>());
}

}  // namespace x87
#endif

// Tests for an infinite or NaN a with a normal b: a running value that has
// become infinite or NaN mostly stays so, and double arithmetic gives the
// x87 FPU's bits for it without a call.
inline bool special_and_normal(double a, double b)
{
    using rounded_once::exponent_field;
    return exponent_field(a) == 0x7FF && exponent_field(b) - 1 < 0x7FE;
}

// Computes a + b, a - b, a * b or a / b in extended precision and rounds it
// to a double. On the x87 FPU the unit's step itself, where it is fast on
// the operands: its few instructions cost less than the double operation
// and a test beside it. Without the unit, the double operation gives it
// where the operation's exact error, found beside it, shows that its bits
// are the step's. On both, an infinite or NaN running value stays in double
// arithmetic, and any other step goes out of line: to x87::in_general, or
// to exact_step in software. (Weighting the fast branch as likely made GCC
// keep a running value on the stack in the grammar's loop.)
template <class Operation>
inline double extended_step(double a, double b, Operation operation)
{
#if EXTENDED_ON_X87
    if (x87::fast_operands<Operation>(a, b))
        return operation(extended(a), b);
    if (special_and_normal(a, b))
        return operation(a, b);
    return x87::in_general(a, b, operation);
#else
    const double rounded = operation(a, b);
    if (rounds_once(a, b, rounded, operation))
        return rounded;
    if (special_and_normal(a, b))
        return rounded;
    return exact_step(a, b, operation);
#endif
}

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
    return extended_step(a, b, plus_or_minus{subtract});
}

// The x87 FPU's default NaN for an invalid operation such as 0/0: quiet, sign
// set. Written out because compilers fold 0.0/0.0 to a positive NaN.
inline constexpr double default_nan = -std::numeric_limits<double>::quiet_NaN();

}  // namespace evaluate::detail
