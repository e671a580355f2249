// soft_extended_soak.cpp -- the long comparison of soft_extended with the
// x87 FPU: soft_extended_soak [pairs per operation] [seed].
//
// Draws pairs in turn from each operand class and runs each through all four
// operations, also loading each double operand and storing each extended one
// and each result on both sides. Prints the counts per operation and class
// and the first mismatches; exits with 1 if there was any.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "x87_reference.h"

int main(int argc, char** argv)
{
    const long long pairs = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 random(seed);
    const auto classes = operand_classes();
    std::vector<long long> mismatches_by_class(classes.size());
    long long mismatches_by_operation[std::size(all_operations)] = {};
    long long load_mismatches = 0;
    long long store_mismatches = 0;
    int reported = 0;
    const auto report = [&reported](const std::string& text) {
        if (reported++ < 20)
            std::printf("mismatch: %s\n", text.c_str());
    };

    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < pairs; ++i) {
        const std::size_t kind = static_cast<std::size_t>(i) % classes.size();
        const operand_pair pair = classes[kind].next(random);
        for (const operand& o : {pair.a, pair.b}) {
            if (o.is_double && loaded_by_software(o) != loaded_by_hardware(o)) {
                ++load_mismatches;
                ++mismatches_by_class[kind];
                report("load " + describe(o));
            }
            if (!o.is_double && stored_by_software(o.parts) != stored_by_hardware(o.parts)) {
                ++store_mismatches;
                ++mismatches_by_class[kind];
                report("store " + describe(o));
            }
        }
        for (operation op : all_operations) {
            const outcome expected = on_hardware(op, pair.a, pair.b);
            const outcome actual = on_software(op, pair.a, pair.b);
            if (actual != expected) {
                ++mismatches_by_operation[static_cast<int>(op)];
                ++mismatches_by_class[kind];
                report(describe(pair.a) + ' ' + symbol(op) + ' ' + describe(pair.b) + ": " +
                       describe(actual) + ", the unit " + describe(expected));
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%lld pairs per operation, seed %llu, %.1f s\n", pairs, seed, seconds);
    long long total = load_mismatches + store_mismatches;
    for (operation op : all_operations) {
        const long long count = mismatches_by_operation[static_cast<int>(op)];
        std::printf("  %s  %lld mismatches\n", symbol(op), count);
        total += count;
    }
    std::printf("  loads of doubles  %lld mismatches\n", load_mismatches);
    std::printf("  stores of extended operands  %lld mismatches\n", store_mismatches);
    for (std::size_t kind = 0; kind < classes.size(); ++kind)
        std::printf(
            "  class %-24s %lld pairs, %lld mismatches\n",
            classes[kind].name,
            pairs / static_cast<long long>(classes.size()) +
                (static_cast<long long>(kind) < pairs % static_cast<long long>(classes.size())),
            mismatches_by_class[kind]);
    return total == 0 ? 0 : 1;
}
