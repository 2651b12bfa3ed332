// What --report and --stats cost on a 16 2000 200 run: the whole program in
// this process, headless and unpaced, with no settle output, with each and
// with both; the medians of several runs, and the ratios with their goal.
// A run at the window's default pace (60 cycles a second) takes 2000 / 60 s,
// so the cost is given against that run too.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "settle/settle_writer.h"

namespace {

constexpr int RUNS = 15;
constexpr double GOAL = 1.05;
constexpr double WINDOW_RUN_SECONDS = 1999.0 / 60.0;  // 1999 sweeps at the window's default pace

double run_once(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"vorlix", "--video=headless"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"16", "2000", "200"});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    static constexpr OutputWriter WRITERS[] = {settle_writer};
    // The program's own line goes to standard output; the report to a file.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int status = vorlix_main(static_cast<int>(argv.size()), argv.data(), ProgramParts{nullptr, WRITERS});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) std::fprintf(stderr, "settle_bench: a run ended with status %d\n", status);
    return seconds;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlix-settle-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directory(dir);
    const std::string report = "--report=" + (dir / "report.txt").string();
    const std::string stats = "--stats=" + (dir / "stats.csv").string();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<double> seconds;
    };
    Case cases[] = {{"no settle output", {}, {}},
                    {"--report", {report}, {}},
                    {"--stats", {stats}, {}},
                    {"--report --stats", {report, stats}, {}}};
    // Interleaved, so that a slower spell of the machine falls on every case alike.
    std::FILE* saved = stdout;
    for (int i = 0; i < RUNS; ++i)
        for (Case& c : cases) {
            stdout = std::fopen("/dev/null", "w");
            c.seconds.push_back(run_once(c.options));
            std::fclose(stdout);
            stdout = saved;
        }
    std::filesystem::remove_all(dir);
    const double base = median(cases[0].seconds);
    std::printf("16 2000 200, headless, unpaced, median of %d runs:\n", RUNS);
    for (const Case& c : cases) {
        const double t = median(c.seconds);
        std::printf("  %-18s %8.2f ms", c.name, t * 1e3);
        if (&c != &cases[0])
            std::printf("  %.2fx the run (goal %.2fx: %s); %.3f%% of a run at the window's pace", t / base, GOAL,
                        t / base <= GOAL ? "met" : "MISSED", (t - base) / WINDOW_RUN_SECONDS * 100);
        std::printf("\n");
    }
    return 0;
}
