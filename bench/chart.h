// chart.h -- the benchmark's chart: throughputs as bars, drawn as SVG.

#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace chart
{

// Lists the chart's tools in the order of their bars within a row, in
// colours that the colour-blind tell apart too.
struct tool {
    const char* name;
    const char* colour;
};
constexpr tool tools[] = {
    {"evaluate", "#4e79a7"}, {"perl", "#f28e2b"}, {"bc -l", "#59a14f"}, {"cat", "#79706e"}};

struct bar {
    std::size_t tool;  // its index in tools
    double megabytes_per_second;
};

struct chart_row {
    std::string input;
    std::vector<bar> bars;
};

// Names the machine for the chart's title.
std::string machine();

// Draws the rows' throughputs as an SVG picture under title.
std::string throughput_chart(const std::vector<chart_row>& rows, const std::string& title);

}  // namespace chart
