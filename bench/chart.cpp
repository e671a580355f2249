// chart.cpp -- draws the benchmark's throughputs as horizontal bars in SVG.

#include "chart.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace chart
{

namespace
{

// Escapes text to stand in an XML element or attribute.
std::string escaped(const std::string& text)
{
    // Each position in special picks the entity of the same index. The text is read once and the
    // output never rescanned, so the ampersand of an added entity is not escaped again. Single
    // quotes pass unchanged, so an attribute holding this text needs double quotes.
    const std::string special = "&<>\"";
    const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&quot;"};
    std::string safe;
    for (char c : text) {
        if (const std::size_t i = special.find(c); i != std::string::npos)
            safe += entities[i];
        else
            safe += c;
    }
    return safe;
}

// Appends the text that printf would print.
template <typename... Values>
void append_formatted(std::string& out, const char* format, Values... values)
{
    // The first snprintf writes nothing and returns the length to grow by; the second fills the
    // new space. Its size counts one more byte than was added, for the terminating null, which
    // lands on the string's own.
    const std::size_t end = out.size();
    out.resize(end + std::snprintf(nullptr, 0, format, values...));
    std::snprintf(out.data() + end, out.size() - end + 1, format, values...);
}

// Formats a figure to three significant digits or more, never with an exponent.
std::string figure(double x)
{
    // Decimals are 2 minus the power of ten of the leading digit, but not below zero: 3.14159 has
    // power 0 and gives 3.14, 42.5 gives 42.5, and 5678 has power 3 and gives 5678. x must be
    // positive for the logarithm to be finite.
    char text[32];
    std::snprintf(
        text, sizeof text, "%.*f", std::max(0, 2 - static_cast<int>(std::floor(std::log10(x)))), x);
    return text;
}

}  // namespace

// Names the machine for the chart's title: the CPU's model name where
// /proc/cpuinfo gives one (not every architecture's does), else the
// architecture's name, and the processors online.
std::string machine()
{
    std::string name;
    std::ifstream cpuinfo("/proc/cpuinfo");
    // Stops at the first non-empty name. A file that cannot be opened fails the first getline and
    // leaves name empty for the fallback below.
    for (std::string line; name.empty() && std::getline(cpuinfo, line);)
        if (line.starts_with("model name") && line.find(':') != std::string::npos) {
            name = line.substr(line.find(':') + 1);
            // Where only blanks follow the colon, this erases them all, so the search goes on.
            name.erase(0, name.find_first_not_of(" \t"));
        }
    if (name.empty()) {
        utsname system;
        uname(&system);
        name = system.machine;
    }
    // sysconf returns -1 when it cannot tell, and the count is then left out.
    if (const long processors = sysconf(_SC_NPROCESSORS_ONLN); processors > 0)
        name += ", " + std::to_string(processors) + (processors == 1 ? " CPU" : " CPUs");
    return name;
}

// Draws the throughputs as horizontal bars grouped by input, on a logarithmic
// axis, since they span from bc's few MB/s to cat's thousands; the axis runs
// over whole decades, at least from 1 to 10 MB/s.
std::string throughput_chart(const std::vector<chart_row>& rows, const std::string& title)
{
    constexpr double width = 760, left = 150, right = width - 70, top = 64;
    constexpr double bar_height = 14, bar_step = 17, row_gap = 12;
    // Starting from 1 and 10 keeps low at most 0 and high at least 1, even without rows, so x_of
    // never divides by zero.
    double least = 1, most = 10;
    for (const chart_row& row : rows)
        for (const bar& b : row.bars) {
            least = std::min(least, b.megabytes_per_second);
            most = std::max(most, b.megabytes_per_second);
        }
    const int low = std::floor(std::log10(least)), high = std::ceil(std::log10(most));
    // Maps low to left and high to right: with low 0 and high 4, 100 MB/s lies halfway, at 150 + 2
    // / 4 * 540 = 420.
    const auto x_of = [&](double megabytes_per_second) {
        return left + (std::log10(megabytes_per_second) - low) / (high - low) * (right - left);
    };
    double bottom = top;
    // A row of four bars takes 4 * 17 + 12 = 80. The 44 added below leaves room for the decade
    // labels and the axis caption.
    for (const chart_row& row : rows) bottom += row.bars.size() * bar_step + row_gap;
    const double height = bottom + 44;

    std::string svg;
    append_formatted(svg,
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                     "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n"
                     "<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n"
                     "<text x=\"12\" y=\"24\" font-size=\"15\" font-weight=\"bold\">%s</text>\n",
                     width,
                     height,
                     width,
                     height,
                     width,
                     height,
                     escaped(title).c_str());
    // The factor 100.0 makes the positions doubles, as %.0f requires; t alone is an integer.
    for (std::size_t t = 0; t < std::size(tools); ++t)
        append_formatted(svg,
                         "<rect x=\"%.0f\" y=\"36\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                         "<text x=\"%.0f\" y=\"46\">%s</text>\n",
                         12 + 100.0 * t,
                         tools[t].colour,
                         28 + 100.0 * t,
                         escaped(tools[t].name).c_str());
    // SVG paints in document order, so the grid lines come before the bars to lie beneath them.
    // Both end decades get a line.
    for (int decade = low; decade <= high; ++decade) {
        const double x = x_of(std::pow(10, decade));
        append_formatted(
            svg,
            "<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#d0d0d0\"/>"
            "<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%g</text>\n",
            x,
            top,
            x,
            bottom,
            x,
            bottom + 16,
            std::pow(10, decade));
    }
    append_formatted(
        svg,
        "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"#404040\"/>\n"
        "<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">MB/s, logarithmic scale</text>\n",
        left,
        top,
        left,
        bottom,
        (left + right) / 2,
        bottom + 36);
    // Splits the gap between the top of the first row and the bottom of the last.
    double y = top + row_gap / 2;
    for (const chart_row& row : rows) {
        append_formatted(svg,
                         "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n",
                         left - 8,
                         y + row.bars.size() * bar_step / 2 + 2,
                         escaped(row.input).c_str());
        for (const bar& b : row.bars) {
            // A bar's length shows the logarithm above the axis's low end, so equal ratios of
            // throughput give equal differences in length.
            const double end = x_of(b.megabytes_per_second);
            append_formatted(
                svg,
                "<rect x=\"%.0f\" y=\"%.1f\" width=\"%.1f\" height=\"%.0f\" fill=\"%s\"/>"
                "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\">%s</text>\n",
                left,
                y,
                end - left,
                bar_height,
                tools[b.tool].colour,
                end + 4,
                y + bar_height - 3,
                figure(b.megabytes_per_second).c_str());
            y += bar_step;
        }
        y += row_gap;
    }
    return svg + "</svg>\n";
}

}  // namespace chart
