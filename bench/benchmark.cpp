// benchmark.cpp -- throughput, ratios and peak memory of the program against
// cat, perl and bc, and the library's speed; draws benchmark.svg.
//
//   benchmark MEASURE EVALUATE [MEGABYTES] [ROUNDS]
//
// Generates large inputs, runs the program and cat on each in turn, and perl
// and bc -l on the flat expression too; then times the library's calls on a
// short expression, and its speed on a long one against the program's.
// MEASURE is the small program that times a command and reads its peak
// memory. Draws the throughputs as a chart, benchmark.svg in the current
// folder.

#include <evaluate.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "chart.h"
#include "flat_expression.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;

struct measure {
    double seconds;
    long peak_kilobytes;
};

std::string measure_program;
// The npm package as the WebAssembly build makes it, and the script that
// times it under node.
const std::string webassembly_package = WEBASSEMBLY_PACKAGE;
const std::string webassembly_script = WEBASSEMBLY_SCRIPT;

// Runs command in dir through the measuring program, with no input and its
// output thrown away.
measure run(const std::vector<std::string>& command, const fs::path& dir)
{
    const fs::path figures = dir.parent_path() / (dir.filename().string() + ".figures");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, 2, figures.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{measure_program.data()};
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    measure m{0, 0};
    std::ifstream(figures) >> m.seconds >> m.peak_kilobytes;
    return m;
}

// Reads a file through, so that the command timed next finds it all in the
// page cache; else, on a machine that reclaims cached pages between runs,
// whichever command runs first on a file would pay for the disk.
void bring_into_cache(const fs::path& file)
{
    static char block[1 << 20];
    std::ifstream bytes(file, std::ios::binary);
    while (bytes.read(block, sizeof block)) {
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns the median of the ratios others[i] / ours[i], each of two runs made
// one after the other: the machine's speed drifts less within a round than
// across rounds.
double median_ratio(const std::vector<double>& others, const std::vector<double>& ours)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(others[i] / ours[i]);
    return median(ratios);
}

std::string random_digits(std::size_t size, std::mt19937_64& random)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text(size, '0');
    for (char& c : text) c = static_cast<char>('0' + digit(random));
    return text;
}

// Formats x with the given number of decimals; the caller shows a figure not
// measured as "-" instead.
std::string fixed(double x, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return text;
}

struct workload {
    std::string name;
    std::string text;
    bool with_peers;
    bool against_flat;  // its throughput is also given as a ratio to the flat expression's
};

struct timings {
    std::vector<double> ours, cats, perls, bcs;
    long peak = 0;
};

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Holds each input's throughput for every tool run on it. A failed run reads
// as no time at all, and gets no bar.
std::vector<chart::chart_row> chart_rows(const std::vector<workload>& workloads,
                                         const std::vector<timings>& times)
{
    std::vector<chart::chart_row> rows;
    for (std::size_t i = 0; i < workloads.size(); ++i) {
        const std::vector<double>* runs[] = {
            &times[i].ours, &times[i].perls, &times[i].bcs, &times[i].cats};
        chart::chart_row row{workloads[i].name, {}};
        for (std::size_t t = 0; t < std::size(chart::tools); ++t)
            if (!runs[t]->empty() && median(*runs[t]) > 0)
                row.bars.push_back({t, workloads[i].text.size() / 1e6 / median(*runs[t])});
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MEASURE EVALUATE [MEGABYTES] [ROUNDS]\n", argv[0]);
        return 2;
    }
    measure_program = fs::absolute(argv[1]).string();
    const std::string evaluate = fs::absolute(argv[2]).string();
    const std::size_t size = (argc > 3 ? std::atol(argv[3]) : 100) * 1000000;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 7;

    fs::path dir = fs::temp_directory_path() / ("evaluate-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937_64 random(1);
    // A line end closes the flat expression, as bc wants.
    const std::string flat = flat_expression(size, random) + '\n';
    const std::vector<workload> workloads = {
        {"flat expression", flat, true, false},
        {"integer", "1" + random_digits(size - 1, random), false, false},
        {"fraction 0.ddd", "0." + random_digits(size - 2, random), false, false},
        {"\"1.\" and spaces", "1." + std::string(size - 2, ' '), false, false},
        {"spaces", std::string(size, ' '), false, false},
        {"flat, infinite early", "1/0+" + flat, false, true},
        {"flat, NaN early", "0/0+" + flat, false, true},
    };
    const std::vector<std::string> perl = {
        "perl",
        "-e",
        "local $/; open my $f, '<', 'input.txt'; my $e = <$f>; print eval($e), qq(\\n)"};
    const std::string input = (dir / "input.txt").string();

    // Each input has a folder of its own, and every round runs them all in
    // turn, so that every row sees the machine as the others do: first the
    // program and cat on each, which take a second or two in all, so that
    // the inputs compared with the flat expression run close to it in time;
    // then the peers, which take much longer.
    std::vector<fs::path> dirs;
    for (std::size_t i = 0; i < workloads.size(); ++i) {
        dirs.push_back(dir / std::to_string(i));
        fs::create_directories(dirs.back());
        write_file(dirs.back() / "input.txt", workloads[i].text);
    }
    std::vector<timings> times(workloads.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < workloads.size(); ++i) {
            timings& t = times[i];
            const fs::path file = dirs[i] / "input.txt";
            bring_into_cache(file);
            measure m = run({evaluate}, dirs[i]);
            t.ours.push_back(m.seconds);
            t.peak = std::max(t.peak, m.peak_kilobytes);
            bring_into_cache(file);
            t.cats.push_back(run({"cat", "input.txt"}, dirs[i]).seconds);
        }
        for (std::size_t i = 0; i < workloads.size(); ++i)
            if (workloads[i].with_peers) {
                timings& t = times[i];
                const fs::path file = dirs[i] / "input.txt";
                bring_into_cache(file);
                t.perls.push_back(run(perl, dirs[i]).seconds);
                bring_into_cache(file);
                t.bcs.push_back(run({"bc", "-l", "input.txt"}, dirs[i]).seconds);
            }
    }

    std::printf("%-22s %9s %9s %9s %9s %9s %8s %8s %9s\n",
                "input (MB)",
                "evaluate",
                "perl",
                "bc -l",
                "cat",
                "x perl",
                "x cat",
                "MB/s",
                "peak KB");
    for (std::size_t i = 0; i < workloads.size(); ++i) {
        const workload& w = workloads[i];
        const timings& times_of = times[i];
        const double megabytes = w.text.size() / 1e6, t = median(times_of.ours);
        const std::string perl_time = w.with_peers ? fixed(median(times_of.perls), 3) : "-";
        const std::string bc_time = w.with_peers ? fixed(median(times_of.bcs), 3) : "-";
        const std::string perl_ratio =
            w.with_peers ? fixed(median_ratio(times_of.perls, times_of.ours), 1) : "-";
        std::printf("%-22s %9.3f %9s %9s %9.3f %9s %8.2f %8.0f %9ld\n",
                    w.name.c_str(),
                    t,
                    perl_time.c_str(),
                    bc_time.c_str(),
                    median(times_of.cats),
                    perl_ratio.c_str(),
                    median_ratio(times_of.cats, times_of.ours),
                    megabytes / t,
                    times_of.peak);
    }
    for (std::size_t i = 0; i < workloads.size(); ++i)
        if (workloads[i].against_flat)
            std::printf("%s: x%.2f the flat expression's throughput\n",
                        workloads[i].name.c_str(),
                        median_ratio(times[0].ours, times[i].ours) * workloads[i].text.size() /
                            workloads[0].text.size());
    const fs::path chart = fs::absolute("benchmark.svg");
    const std::string title = "Throughput in MB/s on " + chart::machine() + "; inputs of " +
                              std::to_string(size / 1000000) + " MB";
    if (std::ofstream(chart, std::ios::binary)
        << chart::throughput_chart(chart_rows(workloads, times), title))
        std::printf("chart of the throughputs: %s\n", chart.c_str());
    else
        std::fprintf(stderr, "cannot write %s\n", chart.c_str());
    std::fflush(stdout);

    // Deep nesting, and start-up on a small expression against /bin/true.
    write_file(input, std::string(1000000, '(') + "1" + std::string(1000000, ')'));
    std::vector<double> nested;
    long nested_peak = 0;
    for (int round = 0; round < rounds; ++round) {
        measure m = run({evaluate}, dir);
        nested.push_back(m.seconds);
        nested_peak = std::max(nested_peak, m.peak_kilobytes);
    }
    std::printf("\n1,000,000 nested brackets: %.3f s, peak %ld KB\n", median(nested), nested_peak);

    write_file(input, "2+3*4");
    std::vector<double> fresh, overwrite, truths;
    long small_peak = 0, true_peak = 0;
    for (int round = 0; round < 100 * rounds; ++round) {
        fs::remove(dir / "output.txt");
        measure m = run({evaluate}, dir);
        fresh.push_back(m.seconds);
        small_peak = std::max(small_peak, m.peak_kilobytes);
        overwrite.push_back(run({evaluate}, dir).seconds);
        m = run({"/bin/true"}, dir);
        truths.push_back(m.seconds);
        true_peak = std::max(true_peak, m.peak_kilobytes);
    }
    double truth = median(truths);
    std::printf(
        "start-up, \"2+3*4\": %.3f ms with a new output.txt (x%.2f /bin/true), %.3f ms "
        "replacing one (x%.2f); /bin/true %.3f ms\n",
        median(fresh) * 1e3,
        median(fresh) / truth,
        median(overwrite) * 1e3,
        median(overwrite) / truth,
        truth * 1e3);
    std::printf("peak memory on \"2+3*4\": %ld KB; /bin/true measured the same way: %ld KB\n",
                small_peak,
                true_peak);
    std::fflush(stdout);

    // The library: calls on a short expression for a second, and the call
    // on a flat expression of 10 MB, in turn with the program on the same bytes.
    using clock = std::chrono::steady_clock;
    const auto seconds_since = [](clock::time_point start) {
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    const auto calls_a_second = [&seconds_since](auto call) {
        long calls = 0;
        const clock::time_point start = clock::now();
        while (seconds_since(start) < 1)
            for (int i = 0; i < 1000; ++i, ++calls) call();
        return calls / seconds_since(start);
    };
    volatile double short_value = 0;
    volatile std::size_t line_length = 0;
    const double value_calls = calls_a_second([&] { short_value = evaluate::value("2+3*4"); });
    const double line_calls = calls_a_second([&] { line_length = evaluate::line("2+3*4").size(); });
    if (short_value != 14 || line_length != 22)
        return 1;
    std::printf("\nlibrary, \"2+3*4\": %.0f calls of value() a second, %.0f of line()\n",
                value_calls,
                line_calls);

    const std::string flat_10 = flat.substr(0, 10000000);
    write_file(input, flat_10);
    std::vector<double> library_times, program_times;
    volatile double value = 0;
    for (int round = 0; round < rounds; ++round) {
        const clock::time_point start = clock::now();
        value = evaluate::value(flat_10);
        library_times.push_back(seconds_since(start));
        program_times.push_back(run({evaluate}, dir).seconds);
    }
    const double megabytes = flat_10.size() / 1e6;
    std::printf("library, %.0f MB flat: %.0f MB/s; the program %.0f MB/s (library x%.2f)\n",
                megabytes,
                megabytes / median(library_times),
                megabytes / median(program_times),
                median_ratio(program_times, library_times));
    static_cast<void>(value);

    // The same bytes through the npm package, WebAssembly under node, where
    // the package has been built.
    const fs::path package = webassembly_package;
    if (fs::exists(package / "index.js")) {
        const std::string command = "node '" + webassembly_script + "' '" + package.string() +
                                    "' '" + input + "' " + std::to_string(rounds);
        double package_speed = 0;
        if (FILE* out = popen(command.c_str(), "r")) {
            if (std::fscanf(out, "%lf", &package_speed) != 1)
                package_speed = 0;
            pclose(out);
        }
        std::printf("WebAssembly under node, %.0f MB flat: %.0f MB/s (library x%.2f)\n",
                    megabytes,
                    package_speed,
                    package_speed > 0 ? megabytes / median(library_times) / package_speed : 0);
    } else {
        std::printf("WebAssembly under node: not built in %s\n", package.c_str());
    }
    fs::remove_all(dir);
    fs::remove(dir.parent_path() / (dir.filename().string() + ".figures"));
    return 0;
}
