// Where the time of a sweep goes: the program's own sweep_grid + copy_back
// (keyboard poll before every cell, a draw on every write, the headless
// display) against the same rule as a bare loop over grids of the same shape.
// All run in one process; the ratio of the medians is printed last.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "automaton/grid.h"
#include "automaton/sweep.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/headless_display.h"
#include "platform/run_start.h"
#include "run/entry.h"
#include "run/shared_state.h"

namespace {

std::unique_ptr<Display> headless;

// The program's start on the headless display at --speed=max with the words
// 8 2000 200: mode 18, the parameters, the random pattern drawn.
void start_program() {
    PlatformConfig config;  // speed 0: unpaced; no key script
    config.input = nullptr;
    headless = make_headless_display(config, {});
    start_run(config, headless.get());
    select_display();
    const char* const words[] = {"8", "2000", "200"};
    read_parameters(words);
    init_grids();
}

double cells_per_run() { return static_cast<double>(num_cycles - 1) * grid_size * grid_size; }

// The loop of run_cycles without its status lines: the sweeps and copy-backs.
bool program_cycles() {
    for (;;) {
        ++cycle_count;
        if (cycle_count >= num_cycles) return true;
        if (sweep_grid()) return false;
        copy_back();
    }
}

void BM_program_sweep(benchmark::State& state) {
    double cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_program();
        state.ResumeTiming();
        if (!program_cycles()) {
            state.SkipWithError("the sweep stopped early");
            return;
        }
        cells += cells_per_run();
    }
    state.counters["cell_updates"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
}

// The rule alone, grids indexed [x][y] and visited row by row as the program
// keeps them.
StateGrid plain_current;
StateGrid plain_next;

void plain_copy_back(std::int16_t n) {
    for (std::int16_t y = 0; y < n; ++y)
        for (std::int16_t x = 0; x < n; ++x) plain_current[x][y] = plain_next[x][y];
}

// As the sweep has it: every matching neighbour writes the cell.
void plain_cycles(std::int16_t n, std::int16_t cycles) {
    const int modulus = state_modulus();
    for (std::int16_t cycle = 1; cycle < cycles; ++cycle) {
        for (std::int16_t y = 0; y < n; ++y) {
            const std::int16_t up = y == 0 ? n - 1 : y - 1;
            const std::int16_t down = y == n - 1 ? 0 : y + 1;
            for (std::int16_t x = 0; x < n; ++x) {
                const std::int16_t left = x == 0 ? n - 1 : x - 1;
                const std::int16_t right = x == n - 1 ? 0 : x + 1;
                const std::int16_t target = remainder_by(plain_current[x][y] + 1, modulus);
                if (plain_current[x][up] == target) plain_next[x][y] = target;
                if (plain_current[left][y] == target) plain_next[x][y] = target;
                if (plain_current[right][y] == target) plain_next[x][y] = target;
                if (plain_current[x][down] == target) plain_next[x][y] = target;
            }
        }
        plain_copy_back(n);
    }
}

// For scale only: one write per advancing cell, the fewest the rule allows.
void plain_cycles_one_write(std::int16_t n, std::int16_t cycles) {
    const int modulus = state_modulus();
    for (std::int16_t cycle = 1; cycle < cycles; ++cycle) {
        for (std::int16_t y = 0; y < n; ++y) {
            const std::int16_t up = y == 0 ? n - 1 : y - 1;
            const std::int16_t down = y == n - 1 ? 0 : y + 1;
            for (std::int16_t x = 0; x < n; ++x) {
                const std::int16_t left = x == 0 ? n - 1 : x - 1;
                const std::int16_t right = x == n - 1 ? 0 : x + 1;
                const std::int16_t target = remainder_by(plain_current[x][y] + 1, modulus);
                if (plain_current[x][up] == target || plain_current[left][y] == target ||
                    plain_current[right][y] == target || plain_current[x][down] == target)
                    plain_next[x][y] = target;
            }
        }
        plain_copy_back(n);
    }
}

template <void (*cycles)(std::int16_t, std::int16_t)>
void BM_plain(benchmark::State& state) {
    double cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_program();
        std::memcpy(plain_current, current_grid, sizeof plain_current);
        std::memcpy(plain_next, next_grid, sizeof plain_next);
        state.ResumeTiming();
        cycles(grid_size, num_cycles);
        benchmark::ClobberMemory();
        cells += cells_per_run();
    }
    // Untimed: the program, run from the same start, must end with the same grid.
    start_program();
    program_cycles();
    if (std::memcmp(plain_current, current_grid, sizeof plain_current) != 0)
        state.SkipWithError("the plain loop does not reach the program's grid");
    state.counters["cell_updates"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_program_sweep)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_plain<plain_cycles>)
    ->Name("BM_plain_loop")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_plain<plain_cycles_one_write>)
    ->Name("BM_plain_loop_one_write")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// Keeps the median rate of each benchmark (or its only run) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const auto counter = run.counters.find("cell_updates");
            if ((median || single) && counter != run.counters.end())
                rates_[run.run_name.function_name] = counter->second.value;
        }
    }

    int summary() const {
        const double program = rate("BM_program_sweep");
        const double plain = rate("BM_plain_loop");
        if (program <= 0 || plain <= 0) {
            std::printf("sweep ratio: not measured (run BM_program_sweep and BM_plain_loop)\n");
            return 1;
        }
        const double ratio = plain / program;
        std::printf("sweep %.1f M cell updates/s, plain loop %.1f M/s: the sweep takes %.2fx the plain loop's time "
                    "(goal 1.5x: %s)\n",
                    program / 1e6, plain / 1e6, ratio, ratio <= 1.5 ? "met" : "missed");
        if (const double one = rate("BM_plain_loop_one_write"); one > 0)
            std::printf("for scale: one write per advancing cell %.1f M/s, %.2fx the sweep's speed\n", one / 1e6,
                        one / program);
        return 0;
    }

private:
    double rate(const std::string& name) const {
        const auto found = rates_.find(name);
        return found == rates_.end() ? 0 : found->second;
    }

    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.summary();
}
