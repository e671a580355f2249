// Generates large inputs, runs the program, its peers (perl, bc) and cat on
// them in turn, and prints throughput, ratios and peak memory. Usage:
//   benchmark MEASURE EVALUATE [MEGABYTES] [ROUNDS]
// where MEASURE is the small program that times a command and reads its peak
// memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

struct measure {
    double seconds;
    long peak_kilobytes;
};

std::string measure_program;

// Runs command in dir, through the measuring program, with no input and its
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A random flat expression: numbers of 1 to 12 integer digits without a
// leading zero and 0 to 12 fraction digits, all four operators, and brackets
// around short runs, but never as a divisor, which bc's fixed scale could
// make zero. A line end closes it, as bc wants.
std::string flat_expression(std::size_t size, std::mt19937_64& random)
{
    std::uniform_int_distribution<int> digit(0, 9), length(0, 11), percent(0, 99);
    std::string text;
    text.reserve(size + 64);
    int open = 0;
    while (text.size() < size) {
        if (open < 3 && (text.empty() || text.back() != '/') && percent(random) < 10) {
            text += '(';
            ++open;
        }
        text += static_cast<char>('1' + digit(random) % 9);
        for (int i = length(random); i > 0; --i) text += static_cast<char>('0' + digit(random));
        if (int fraction = length(random) + percent(random) % 2; fraction > 0) {
            text += '.';
            for (int i = fraction; i > 0; --i) text += static_cast<char>('0' + digit(random));
        }
        if (open > 0 && percent(random) < 30) {
            text += ')';
            --open;
        }
        text += "+-*/"[percent(random) % 4];
    }
    text += '1';
    text.append(open, ')');
    return text + '\n';
}

std::string random_digits(std::size_t size, std::mt19937_64& random)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text(size, '0');
    for (char& c : text) c = static_cast<char>('0' + digit(random));
    return text;
}

struct workload {
    std::string name;
    std::string text;
    bool with_peers;
};

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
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
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;

    fs::path dir = fs::temp_directory_path() / ("evaluate-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::mt19937_64 random(1);
    const std::string flat = flat_expression(size, random);
    const std::vector<workload> workloads = {
        {"flat expression", flat, true},
        {"integer", "1" + random_digits(size - 1, random), false},
        {"fraction 0.ddd", "0." + random_digits(size - 2, random), false},
        {"\"1.\" and spaces", "1." + std::string(size - 2, ' '), false},
        {"spaces", std::string(size, ' '), false},
        {"flat, infinite early", "1/0+" + flat, false},
        {"flat, NaN early", "0/0+" + flat, false},
    };
    const std::vector<std::string> perl = {
        "perl",
        "-e",
        "local $/; open my $f, '<', 'input.txt'; my $e = <$f>; print eval($e), qq(\\n)"};
    const std::string input = (dir / "input.txt").string();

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
    for (const workload& w : workloads) {
        write_file(input, w.text);
        std::vector<double> ours, perls, bcs, cats;
        long peak = 0;
        for (int round = 0; round < rounds; ++round) {
            measure m = run({evaluate}, dir);
            ours.push_back(m.seconds);
            peak = std::max(peak, m.peak_kilobytes);
            cats.push_back(run({"cat", "input.txt"}, dir).seconds);
            if (w.with_peers) {
                perls.push_back(run(perl, dir).seconds);
                bcs.push_back(run({"bc", "-l", "input.txt"}, dir).seconds);
            }
        }
        double megabytes = w.text.size() / 1e6;
        double t = median(ours), c = median(cats);
        if (w.with_peers) {
            double p = median(perls), b = median(bcs);
            std::printf("%-22s %9.3f %9.3f %9.3f %9.3f %9.1f %8.2f %8.0f %9ld\n",
                        w.name.c_str(),
                        t,
                        p,
                        b,
                        c,
                        p / t,
                        c / t,
                        megabytes / t,
                        peak);
        } else {
            std::printf("%-22s %9.3f %9s %9s %9.3f %9s %8.2f %8.0f %9ld\n",
                        w.name.c_str(),
                        t,
                        "-",
                        "-",
                        c,
                        "-",
                        c / t,
                        megabytes / t,
                        peak);
        }
        std::fflush(stdout);
    }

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
    fs::remove_all(dir);
    fs::remove(dir.parent_path() / (dir.filename().string() + ".figures"));
    return 0;
}
