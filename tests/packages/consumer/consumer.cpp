// consumer.cpp -- a program built against the installed library: prints,
// for each file named, the line the library gives for its bytes.

#include <evaluate.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        std::cout << evaluate::line(bytes) << '\n';
    }
}
