// evaluate_test.cpp -- the library as its callers meet it: the lines for
// values, deep input on any stack, many threads at once, a caller's own
// floating-point mode.

// The black-box tests check that its line is the program's for every input
// of their tables.

#include <evaluate.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "evaluator/grammar.h"
#include "evaluator/nesting.h"
#include "runtime/text_input.h"
#include "sanitizers.h"
#include "small_stack.h"
#include "target_limits.h"

using namespace evaluate::detail;

namespace
{

std::string repeat(const std::string& text, std::size_t times)
{
    std::string repeated;
    repeated.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

std::string nested(std::size_t depth, const std::string& inside)
{
    return repeat("(", depth) + inside + repeat(")", depth);
}

TEST(library, writes_the_line_for_a_value)
{
    const std::pair<double, std::string> lines[] = {
        {5, "5.00000000000000E+0000"},
        {14, "1.40000000000000E+0001"},
        {-5, "-5.00000000000000E+0000"},
        {0, "0.00000000000000E+0000"},
        {0.5, "5.00000000000000E-0001"},
        {123456789, "1.23456800000000E+0008"},
        {99999996, "1.00000000000000E+0008"},
        {1e20, "1.00000000000000E+0020"},
        {1e-7, "1.00000000000000E-0007"},
        {-std::numeric_limits<double>::infinity(), "-1.#INF0000000000E+0000"},
        {-std::numeric_limits<double>::quiet_NaN(), "-1.#IND0000000000E+0000"}};
    for (const auto& [value, line] : lines) EXPECT_EQ(evaluate::line(value), line) << value;
}

// A character converts to double silently; the library
// refuses it, and takes numbers and bytes as before.
template <class Argument>
constexpr bool line_takes = requires(Argument a) { evaluate::line(a); };
static_assert(!line_takes<char> && !line_takes<signed char> && !line_takes<unsigned char>);
static_assert(!line_takes<wchar_t> && !line_takes<char16_t> && !line_takes<char32_t>);
static_assert(line_takes<double> && line_takes<int> && line_takes<float>);
static_assert(line_takes<const char*> && line_takes<std::string> && line_takes<std::string_view>);

TEST(library, value_is_the_double_the_program_computes)
{
    EXPECT_EQ(evaluate::value("2+3*4"), 14);
    EXPECT_EQ(evaluate::value("0.336"), 0.336);
    EXPECT_EQ(evaluate::value("33248614999999996"), 33248614999999996.0);
    EXPECT_EQ(evaluate::value("1+2\r\n+3"), 3);
    EXPECT_EQ(evaluate::value(std::string("1+2\0+3", 6)), 3);
    EXPECT_TRUE(std::signbit(evaluate::value("(0-1)*0")));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(evaluate::value("0/0")), 0xFFF8000000000000);
}

// Where the expression ended, for the surprises the README lists and for
// input long enough to be streamed through the buffer: the
// length and the ending, and the value that value() gives.
TEST(library, tells_where_the_expression_ended)
{
    using evaluate::ending;
    struct expected_end {
        std::string input;
        std::size_t length;
        ending why;
    };
    const std::string long_sum = repeat("1+", 3000) + "1";         // streamed through the buffer
    const std::string longer_sum = repeat("1+", 150000) + "1";     // through many buffers
    const expected_end cases[] = {
        {"2+3*4", 5, ending::end_of_input},
        {"", 0, ending::end_of_input},
        {"2+3 abc", 4, ending::character},
        {"2(3)", 1, ending::character},
        {"abc", 0, ending::character},
        {"\t2+2", 0, ending::character},
        {"2\t+2", 1, ending::character},
        {"\xEF\xBB\xBF" "2+2", 0, ending::character},
        {"2* (3)", 3, ending::character},
        {"(2) + 1", 3, ending::character},
        {"1+2\r3", 3, ending::character},
        {std::string("1+2\0+3", 6), 3, ending::character},
        {"2+\n3", 2, ending::line_end},
        {"1+2\r\n+3", 3, ending::line_end},
        {"(1)\r\n", 3, ending::line_end},
        {"(2\n+3", 5, ending::end_of_input},
        {"(2a+1)", 5, ending::character},
        {"(1+2", 4, ending::end_of_input},
        {"(1+2\r\n", 6, ending::end_of_input},
        {"1+2\x1A+3", 3, ending::end_of_file},
        {"(1+\x1A", 3, ending::end_of_file},
        {"\x1A", 0, ending::end_of_file},
        {long_sum + " x", long_sum.size() + 1, ending::character},
        {long_sum + "\r\n", long_sum.size(), ending::line_end},
        {longer_sum + "\x1A", longer_sum.size(), ending::end_of_file},
        {longer_sum, longer_sum.size(), ending::end_of_input}};
    for (const auto& [input, length, why] : cases) {
        const evaluate::evaluation e = evaluate::evaluation_of(input);
        EXPECT_EQ(e.length, length) << input.substr(0, 20);
        EXPECT_EQ(e.ending, why) << input.substr(0, 20);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(e.value),
                  std::bit_cast<std::uint64_t>(evaluate::value(input)))
            << input.substr(0, 20);
    }
}

// The nesting limit ends an expression with NaN wherever its brackets close,
// and reading goes on past it: each bracket open takes the next character as
// its closing one, the refused bracket's number first. The length is where
// the rules stopped, whatever the limit: before a 0x1A, and before a line
// end's CR.
TEST(library, tells_of_the_nesting_limit)
{
    using evaluate::ending;
    const std::size_t limit = open_brackets::max_open;
    struct expected_end {
        std::string input;
        std::size_t length;
        ending why;
    };
    const expected_end cases[] = {
        {nested(limit, "1") + "x", 2 * limit + 1, ending::character},
        {nested(limit + 1, "1"), 2 * limit + 1, ending::nesting_limit},
        {nested(limit + 1, "1") + "x", 2 * limit + 1, ending::nesting_limit},
        {repeat("(", limit + 1) + "7\x1A", limit + 2, ending::nesting_limit},
        {repeat("(", limit + 1) + "1" + repeat("\r\n", limit + 1), 3 * limit, ending::nesting_limit},
        {repeat("(", limit) + "1" + repeat("\r\n", limit + 1), 3 * limit + 1, ending::line_end}};
    for (const auto& [input, length, why] : cases) {
        const evaluate::evaluation e = evaluate::evaluation_of(input);
        EXPECT_EQ(e.length, length) << input.size() << " bytes";
        EXPECT_EQ(e.ending, why) << input.size() << " bytes";
        EXPECT_EQ(std::isnan(e.value), why == ending::nesting_limit) << input.size() << " bytes";
    }
}

// The limit is a million open at once, whatever each level holds and
// however the levels come and go; a caller's thread with a small stack gets
// the same lines, since the brackets take none of it.
TEST(library, nests_a_million_deep_on_any_stack)
{
    const std::pair<std::string, std::string> cases[] = {
        {repeat("(1+", 127) + "1", "1.28000000000000E+0002"},
        {nested(129, "2"), "2.00000000000000E+0000"},
        {nested(1000000, "1"), "1.00000000000000E+0000"},
        {repeat("(1+", 1000000) + "1", "1.00000100000000E+0006"},
        {repeat("(2*", 1000000) + "1", "1.#INF0000000000E+0000"},
        {nested(1000001, "1"), "-1.#IND0000000000E+0000"},
        {repeat("(1+", 1000001) + "1", "-1.#IND0000000000E+0000"},
        {repeat("(", 3000000), "-1.#IND0000000000E+0000"},
        {repeat(nested(200, "1") + "+", 100) + "1", "1.01000000000000E+0002"},
        {repeat(nested(70000, "1") + "*", 3) + "1", "1.00000000000000E+0000"}};
    for (const auto& [input, line] : cases)
        EXPECT_EQ(evaluate::line(input), line) << input.size() << " characters";
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    for (const auto& [deep_input, line] : cases) {
        const std::string& input = deep_input;
        std::string on_small_stack;
        ASSERT_TRUE(run_on_a_small_stack([&] { on_small_stack = evaluate::line(input); }));
        EXPECT_EQ(on_small_stack, line) << input.size() << " characters, small stack";
    }
}

// Deep calls in many threads at once each get the line one gets alone: no
// call waits for another's memory or takes less for it.
TEST(library, deep_calls_at_once_get_their_own_lines)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string inputs[] = {nested(1000000, "3"), nested(1000001, "3"),
                                  repeat("(1+", 999999) + "1"};
    std::vector<std::string> alone;
    for (const std::string& input : inputs) alone.push_back(evaluate::line(input));
    std::vector<std::vector<std::string>> lines(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < lines.size(); ++t)
        threads.emplace_back([&inputs, &thread_lines = lines[t], t] {
            for (std::size_t i = 0; i < std::size(inputs); ++i)
                thread_lines.push_back(evaluate::line(inputs[(i + t) % std::size(inputs)]));
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < lines.size(); ++t)
        for (std::size_t i = 0; i < std::size(inputs); ++i)
            EXPECT_EQ(lines[t][i], alone[(i + t) % std::size(inputs)]) << "thread " << t;
}

namespace
{

// Gives the opening brackets of a deep input, then waits to be let go before
// it gives the rest: its evaluation holds its levels meanwhile.
class paused_source final : public byte_source
{
public:
    paused_source(std::string_view first, std::string_view rest) : first(first), rest(rest) {}

    std::size_t read(char* into, std::size_t size) override
    {
        if (first.empty()) {
            std::unique_lock lock(mutex);
            asked = true;
            changed.notify_all();
            changed.wait(lock, [this] { return let_go; });
        }
        std::string_view& part = first.empty() ? rest : first;
        const std::size_t given = std::min(size, part.size());
        std::memcpy(into, part.data(), given);
        part.remove_prefix(given);
        return given;
    }

    // Waits until every opening bracket has been read and more is asked for.
    void wait_until_asked()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return asked; });
    }

    void release()
    {
        const std::lock_guard lock(mutex);
        let_go = true;
        changed.notify_all();
    }

private:
    std::string_view first;
    std::string_view rest;
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false;
    bool let_go = false;
};

}  // namespace

// An evaluation holding more than a megabyte of levels makes a second one
// that goes as deep wait for its turn at that depth, so that each gets the
// room one gets alone; one that nests less goes on meanwhile.
TEST(library, deep_calls_take_turns_beyond_the_first_megabyte)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::size_t depth = 300000;
    const std::string opening(depth, '('), rest = std::string("1") + std::string(depth, ')');
    paused_source paused(opening, rest);
    double first_value = 0;
    std::thread first([&] {
        std::vector<char> buffer(text_input::file_buffer_size);
        first_value = evaluate_expression(paused, buffer);
    });
    paused.wait_until_asked();

    // Bounds each wait, so that a call that waits where it must not fails
    // the test instead of hanging it.
    auto shallow = std::async(std::launch::async, [] { return evaluate::line(nested(60000, "3")); });
    ASSERT_EQ(shallow.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(shallow.get(), "3.00000000000000E+0000");
    auto deep = std::async(std::launch::async, [&] { return evaluate::line(nested(depth, "2")); });
    EXPECT_EQ(deep.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);

    paused.release();
    first.join();
    EXPECT_EQ(first_value, 1);
    ASSERT_EQ(deep.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(deep.get(), "2.00000000000000E+0000");
}

#if GTEST_HAS_DEATH_TEST && defined(__linux__)
namespace
{

// Returns the address space this process has mapped, as its limit counts it.
std::size_t address_space_in_use()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// In a child process whose address space holds the levels of one million
// brackets but not of two: four calls at once, on threads with small stacks,
// a million deep, each get the value, one after another beyond the first
// megabyte. Exits with 0 where all did.
[[noreturn]] void deep_calls_at_once_under_a_limit_for_one()
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    const std::string input = nested(1000000, "1");
    constexpr std::size_t calls = 4;
    std::string lines[calls];
    // Room for one evaluation's 17 MB of levels and what else it takes, 20 MiB
    // in all, but not for two.
    const std::size_t limit = address_space_in_use() + 28 * MiB;
    const rlimit address_space{limit, limit};
    if (setrlimit(RLIMIT_AS, &address_space) != 0)
        std::_Exit(2);
    {
        std::vector<std::unique_ptr<small_stack_thread>> threads;
        for (std::string& line : lines)
            threads.push_back(std::make_unique<small_stack_thread>(
                [&input, &line] { line = evaluate::line(input); }));
        for (const auto& thread : threads)
            if (!thread->join())
                std::_Exit(3);
    }
    std::size_t values = 0;
    for (const std::string& line : lines) values += line == "1.00000000000000E+0000";
    std::fprintf(stderr, "%zu of %zu calls got the value\n", values, calls);
    std::_Exit(values == calls ? 0 : 1);
}

}  // namespace
#endif

TEST(library, deep_calls_at_once_under_an_address_space_limit_each_get_their_value)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    if (built_with_address_sanitizer || built_with_thread_sanitizer || UNDER_EMULATOR)
        GTEST_SKIP() << "the tests run where a limit on the address space would bound the "
                        "sanitizer's or the emulator's own needs";
#if GTEST_HAS_DEATH_TEST && defined(__linux__)
    // In a fresh process, whose heap holds no free memory of earlier tests
    // that the calls could take without passing the limit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(deep_calls_at_once_under_a_limit_for_one(), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the address space is limited through Linux's process files";
#endif
}

// Threads that call at once, each on inputs whose numbers lie in every binade
// and so need every table of the number reader, get the lines one thread gets.
TEST(library, threads_get_the_lines_one_thread_gets)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    std::vector<std::string> inputs;
    for (int e = 0; e < 53; ++e)
        inputs.push_back(std::to_string((std::uint64_t{1} << e) + 3) + ".1234567890123/7*3-" +
                         std::to_string(e) + ".999");
    inputs.push_back(nested(5000, "1+2"));
    std::vector<std::vector<std::string>> lines(4);
    std::vector<std::thread> threads;
    for (std::vector<std::string>& thread_lines : lines)
        threads.emplace_back([&inputs, &thread_lines] {
            for (int round = 0; round < 20; ++round)
                for (const std::string& input : inputs)
                    thread_lines.push_back(evaluate::line(input));
        });
    for (std::thread& thread : threads) thread.join();

    std::vector<std::string> alone;
    for (int round = 0; round < 20; ++round)
        for (const std::string& input : inputs) alone.push_back(evaluate::line(input));
    for (const std::vector<std::string>& thread_lines : lines) EXPECT_EQ(thread_lines, alone);
}

#if defined(__i386__) || defined(__x86_64__)
constexpr bool has_x87 = true;

// The x87 FPU's precision control: 0x200 is 53 bits, 0x300 64 bits.
unsigned short x87_control()
{
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
}
void set_x87_control(unsigned short control)
{
    asm volatile("fldcw %0" : : "m"(control));
}
#else
constexpr bool has_x87 = false;

unsigned short x87_control()
{
    return 0;
}
void set_x87_control(unsigned short) {}
#endif

// A caller that rounds upward, with the x87 FPU at 53 bits where there is
// one, gets the same values as any other, and keeps its mode.
TEST(library, the_callers_floating_point_mode_changes_nothing)
{
    if (const std::string unavailable = floating_point_environment_unavailable();
        !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string inputs[] = {
        "1/3", "2/3*3-2", "0.1+0.2-0.3", "1/1" + std::string(308, '0'), "0.3333333333333333333333"};
    std::vector<std::uint64_t> plain;
    for (const std::string& input : inputs)
        plain.push_back(std::bit_cast<std::uint64_t>(evaluate::value(input)));
    const std::string plain_line = evaluate::line(1.0 / 3);

    const unsigned short control = x87_control();
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    set_x87_control(static_cast<unsigned short>((x87_control() & ~0x300) | 0x200));
    std::vector<std::uint64_t> in_callers_mode;
    for (const std::string& input : inputs)
        in_callers_mode.push_back(std::bit_cast<std::uint64_t>(evaluate::value(input)));
    const std::string line_in_callers_mode = evaluate::line(1.0 / 3);
    const int rounding_after = std::fegetround();
    const unsigned short control_after = x87_control();
    set_x87_control(control);
    std::fesetround(FE_TONEAREST);

    EXPECT_EQ(in_callers_mode, plain);
    EXPECT_EQ(line_in_callers_mode, plain_line);
    EXPECT_EQ(rounding_after, FE_UPWARD);
    if (has_x87) {
        EXPECT_EQ(control_after & 0x300, 0x200);
    }
}

// The line of a value comes from integers alone: a caller that rounds
// otherwise, or has the x87 FPU at 53 bits, gets the same lines, among them
// those of values next to where the seventh digit changes and of a tie in the
// seventeenth, and no exception flag is raised, not even for a signalling NaN.
TEST(library, the_line_of_a_value_is_the_same_in_every_floating_point_mode)
{
    if (const std::string unavailable = floating_point_environment_unavailable();
        !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const double values[] = {1.0 / 3,
                             2.0 / 3,
                             1.0000015,
                             12345685,
                             9999999.5,
                             99999996,
                             0x1p50 + 0.25,
                             0.1,
                             1e23,
                             1e-300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::bit_cast<double>(std::uint64_t{0x7FF0000000000001})};
    std::vector<std::string> plain;
    for (double value : values) plain.push_back(evaluate::line(value));

    const unsigned short control = x87_control();
    set_x87_control(static_cast<unsigned short>((control & ~0x300) | 0x200));
    std::vector<std::vector<std::string>> in_callers_modes;
    std::vector<int> flags_raised;
    for (int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        std::fesetround(rounding);
        std::feclearexcept(FE_ALL_EXCEPT);
        in_callers_modes.emplace_back();
        for (double value : values) in_callers_modes.back().push_back(evaluate::line(value));
        flags_raised.push_back(std::fetestexcept(FE_ALL_EXCEPT));
    }
    set_x87_control(control);
    std::fesetround(FE_TONEAREST);

    for (const std::vector<std::string>& lines : in_callers_modes) EXPECT_EQ(lines, plain);
    EXPECT_EQ(flags_raised, std::vector<int>(4, 0));
}

// The exception flags that an evaluation raises, inexact, division by zero,
// invalid, underflow, overflow, are not left for the caller to find, and those
// the caller had raised are still raised.
TEST(library, the_callers_exception_flags_are_its_own)
{
    if (const std::string unavailable = floating_point_environment_unavailable();
        !unavailable.empty())
        GTEST_SKIP() << unavailable;
    // Compiles only where the C library names the flags; WebAssembly's names none.
#if defined(FE_INEXACT)
    const std::string inputs[] = {"1/3",
                                  "1/0",
                                  "0/0",
                                  "1/1" + std::string(308, '0') + "/10",
                                  "1" + std::string(308, '0') + "*10",
                                  "0.1+0.2"};
    for (const std::string& input : inputs) {
        std::feclearexcept(FE_ALL_EXCEPT);
        evaluate::value(input);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << input;
        for (int raised : {FE_INEXACT, FE_DIVBYZERO, FE_INVALID | FE_OVERFLOW}) {
            // Raising overflow may raise inexact too.
            std::feclearexcept(FE_ALL_EXCEPT);
            std::feraiseexcept(raised);
            const int callers = std::fetestexcept(FE_ALL_EXCEPT);
            ASSERT_EQ(callers & raised, raised);
            evaluate::value(input);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), callers) << input;
        }
    }
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

}  // namespace
