// line_cases_json.cpp -- writes the black-box table of line_cases.h as JSON
// for the npm package's tests, every input in hexadecimal so that each byte
// stays as it is:
//
//   {"lines": [{"table", "input", "line"}...],
//    "deep_inputs": [{"table", "before", "bracket", "depth", "after", "closed", "line"}...]}
//
//   line_cases_json FILE

#include <fstream>
#include <iostream>
#include <string>

#include "line_cases.h"

namespace
{

std::string hex(const std::string& bytes)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return text + '"';
}

// Table names and lines are plain ASCII, with no quote or backslash.
std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: line_cases_json FILE\n";
        return 2;
    }
    std::ofstream json(argv[1]);
    const char* separator = "";
    json << "{\"lines\": [";
    for (const auto& [table, cases] : line_cases::line_tables)
        for (const line_cases::evaluation& e : *cases) {
            json << separator << "\n{\"table\": " << quoted(table)
                 << ", \"input\": " << hex(e.input) << ", \"line\": " << quoted(e.line) << '}';
            separator = ",";
        }
    separator = "";
    json << "],\n\"deep_inputs\": [";
    for (const auto& [table, cases] : line_cases::nesting_tables)
        for (const line_cases::deep_input& d : *cases) {
            json << separator << "\n{\"table\": " << quoted(table)
                 << ", \"before\": " << hex(d.before) << ", \"bracket\": " << hex(d.bracket)
                 << ", \"depth\": " << d.depth << ", \"after\": " << hex(d.after)
                 << ", \"closed\": " << (d.closed ? "true" : "false")
                 << ", \"line\": " << quoted(d.line) << '}';
            separator = ",";
        }
    json << "]}\n";
    json.close();
    if (!json) {
        std::cerr << "line_cases_json: " << argv[1] << " could not be written\n";
        return 1;
    }
}
