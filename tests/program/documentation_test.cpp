// documentation_test.cpp -- every example of the README and the manual page,
// run against the program, so that neither says what the program does not do.

// Inputs are written as in the documents: \n a line end, \r a carriage
// return, \t a tab, \xHH the byte of hexadecimal value HH, and a character
// followed by a count in braces, as 0{308}, that many of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "evaluate_input.h"

namespace
{

struct example {
    std::string source;  // the document it comes from
    std::string input;   // as written there
    std::string result;  // a whole line, or a value such as -5 or 1.05
};

void PrintTo(const example& e, std::ostream* out)
{
    *out << e.source << ": " << e.input << " -> " << e.result;
}

std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The manual page's source, with its font changes as backquotes and its
// escapes as the characters they print, so that it reads like the README.
std::string manual_as_text(std::string roff)
{
    for (const char* font : {"\\fB", "\\fI", "\\fR"}) roff = replace_all(roff, font, "`");
    roff = replace_all(roff, "\\-", "-");
    roff = replace_all(roff, "\\ ", " ");
    roff = replace_all(roff, "\\(aq", "'");
    roff = replace_all(roff, "\\(mu", "x");
    return replace_all(roff, "\\e", "\\");
}

const std::string result_line = R"(-?\d\.(?:\d{14}|#INF0{10}|#IND0{10}|#QNAN0{9})E[+-]\d{4})";

// Examples come in four forms: a table row of an input and its line; an
// input followed by "is" and its value; and, for whole runs, input.txt and
// output.txt shown one after the other, or a printf into input.txt followed
// by the line that cat shows.
std::vector<example> examples_in(const std::string& source, std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\n[ \t>]*)"), "\n");
    std::string joined = std::regex_replace(text, std::regex("\n"), " ");
    std::vector<example> found;
    auto collect = [&](const std::string& in, const std::string& pattern) {
        const std::regex re(pattern);
        for (std::sregex_iterator m(in.begin(), in.end(), re), end; m != end; ++m)
            found.push_back({source, (*m)[1], (*m)[2]});
    };
    collect(text, "`([^`\n]+)`[ \t|]*`(" + result_line + ")`");
    collect(joined, R"(`([^`]+)` is (-?\d+(?:\.\d+)?)(?![\d.]*\d))");
    collect(text, "input\\.txt: +(\\S[^\n]*)\noutput\\.txt: +(" + result_line + ")\n");
    collect(text, "printf '([^']*)' > input\\.txt\n[^`]*?\n(" + result_line + ")\n");
    return found;
}

// Returns the bytes an input written in that notation stands for.
std::string unescaped(const std::string& input)
{
    static const std::regex unit(R"((\\[nrt]|\\x[0-9A-Fa-f]{2}|[\s\S])(?:\{(\d+)\})?)");
    static const std::map<char, char> named = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
    std::string bytes;
    for (std::sregex_iterator m(input.begin(), input.end(), unit), end; m != end; ++m) {
        const std::string written = (*m)[1];
        const char byte = written.size() == 1 ? written[0]
                          : written[1] == 'x'
                              ? static_cast<char>(std::stoi(written.substr(2), nullptr, 16))
                              : named.at(written[1]);
        bytes.append((*m)[2].matched ? std::stoul((*m)[2]) : 1, byte);
    }
    return bytes;
}

// Returns the line the program writes for a value: seven significant digits.
double as_written(const std::string& value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", std::strtod(value.c_str(), nullptr));
    return std::strtod(text, nullptr);
}

std::vector<example> documented_examples()
{
    std::vector<example> all = examples_in("README.md", read_file(README_PATH));
    for (const example& e : examples_in("evaluate.1", manual_as_text(read_file(MANUAL_PATH))))
        all.push_back(e);
    return all;
}

class documentation_test : public testing::TestWithParam<example>
{
};

TEST_P(documentation_test, example_holds)
{
    const example& e = GetParam();
    const std::string written = evaluate_input(unescaped(e.input));
    if (std::regex_match(e.result, std::regex(result_line)))
        EXPECT_EQ(written, e.result + line_end);
    else
        EXPECT_EQ(std::strtod(written.c_str(), nullptr), as_written(e.result)) << written;
}

INSTANTIATE_TEST_SUITE_P(documents, documentation_test, testing::ValuesIn(documented_examples()));

// An escape or a count that the notation misread would leave an example that
// passes for the wrong reason: most such inputs end at the stray backslash
// or brace, with the line of 0 that many of the examples expect.
TEST(documentation, notation_stands_for_these_bytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"2+\\n3", "2+\n3"},
        {"1+2\\r\\n+3", "1+2\r\n+3"},
        {"\\t2+2", "\t2+2"},
        {"1+2\\x1A+3", "1+2\x1A+3"},
        {"\\xEF\\xBB\\xBF2+2",
         "\xEF\xBB\xBF"
         "2+2"},
        {"\\xef", "\xEF"},
        {"10{3}", "1000"},
        {"0.0{2}1", "0.001"},
        {"\\n{2}(", "\n\n("},
        {"1{0}2", "2"},
        {"(2a+1)", "(2a+1)"},
    };
    for (const auto& [written, bytes] : cases) EXPECT_EQ(unescaped(written), bytes) << written;
}

// Each document gives examples in the forms above: a change of form that the
// reader here no longer sees would otherwise pass unnoticed.
TEST(documentation, both_documents_give_examples_of_lines_and_values)
{
    for (const char* source : {"README.md", "evaluate.1"}) {
        bool lines = false;
        bool values = false;
        for (const example& e : documented_examples()) {
            if (e.source != source)
                continue;
            const bool line = std::regex_match(e.result, std::regex(result_line));
            lines = lines || line;
            values = values || !line;
        }
        EXPECT_TRUE(lines) << source;
        EXPECT_TRUE(values) << source;
    }
}

}  // namespace
