// write_flat_expression.cpp -- writes the benchmark's flat expression, of
// about BYTES bytes and closed by a line end, the same bytes on every run:
//   write_flat_expression BYTES

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "flat_expression.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BYTES\n", argv[0]);
        return 2;
    }
    std::mt19937_64 random(1);
    const std::string text = flat_expression(std::strtoull(argv[1], nullptr, 10), random) + '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
