// Where the time of a cycle goes: the program's own sweep_grid + copy_back
// (the keyboard's look gate, every draw, the headless display) with each block
// kernel this processor can run, against the same rule as a bare loop over
// [x][y] arrays as the program kept its grids before the block sweep; and the
// status lines written before every sweep. All run in one process; the
// ratios of the medians are printed last, each with its goal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "automaton/block_kernel.h"
#include "automaton/grid.h"
#include "automaton/sweep.h"
#include "platform/console.h"
#include "display/display.h"
#include "display/headless_display.h"
#include "app/run_start.h"
#include "run/cycle_loop.h"
#include "run/entry.h"
#include "run/shared_state.h"

namespace {

std::unique_ptr<Display> headless;

// The program's start on the headless display at --speed=max with the words
// 8 2000 200: mode 18, the parameters, the random pattern drawn.
void start_program() {
    headless = make_headless_display(nullptr);
    start_run(MachineSettings{}, headless.get());  // speed 0: unpaced; no key script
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

void BM_sweep(benchmark::State& state, const BlockKernel* kernel) {
    use_block_kernel(*kernel);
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

// The rule alone, over plain arrays indexed [x][y] and visited row by row.
using PlainGrid = std::int16_t[MAX_GRID][MAX_GRID];
PlainGrid plain_current;
PlainGrid plain_next;

void load_plain(PlainGrid& to, const StateGrid& from) {
    for (int x = 0; x < MAX_GRID; ++x)
        for (int y = 0; y < MAX_GRID; ++y) to[x][y] = from[x][y];
}

bool same_as_plain(const PlainGrid& plain, const StateGrid& grid) {
    for (int x = 0; x < MAX_GRID; ++x)
        for (int y = 0; y < MAX_GRID; ++y)
            if (plain[x][y] != grid[x][y]) return false;
    return true;
}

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

void BM_plain_loop(benchmark::State& state) {
    double cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_program();
        load_plain(plain_current, current_grid);
        load_plain(plain_next, next_grid);
        state.ResumeTiming();
        plain_cycles(grid_size, num_cycles);
        benchmark::ClobberMemory();
        cells += cells_per_run();
    }
    // Untimed: the program, run from the same start, must end with the same grid.
    start_program();
    program_cycles();
    if (!same_as_plain(plain_current, current_grid)) state.SkipWithError("the plain loop does not reach the program's grid");
    state.counters["cell_updates"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
}

// The three status lines of a cycle, as run_cycles writes them.
void BM_status_lines(benchmark::State& state) {
    start_program();
    for (auto _ : state) {
        cycle_count = static_cast<std::int16_t>(1 + cycle_count % 1999);
        write_status_lines();
        benchmark::ClobberMemory();
    }
}

// Keeps the median of each benchmark (or its only run) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            const std::string name = run.run_name.function_name;
            if (const auto counter = run.counters.find("cell_updates"); counter != run.counters.end())
                rates_[name] = counter->second.value;
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    int summary() const {
        const double plain = find(rates_, "BM_plain_loop");
        if (plain <= 0) {
            std::printf("sweep ratios: not measured (BM_plain_loop did not run)\n");
            return 1;
        }
        std::printf("plain loop of the rule: %.1f M cell updates/s\n", plain / 1e6);
        const struct {
            const char* kernel;
            double goal;
            const char* what;
        } goals[] = {{"portable", 8, "the default, portable kernel"}, {"avx2", 13, "the AVX2 kernel"}};
        for (const auto& g : goals) {
            const double rate = find(rates_, std::string("BM_sweep/") + g.kernel);
            if (rate <= 0) {
                std::printf("sweep with %s: not measured (this processor cannot run it)\n", g.what);
                continue;
            }
            std::printf("sweep with %s: %.1f M cell updates/s, %.1fx the plain loop (goal %gx: %s)\n", g.what,
                        rate / 1e6, rate / plain, g.goal, rate / plain >= g.goal ? "met" : "MISSED");
        }
        std::printf("the program runs the %s kernel on this processor\n", fastest_block_kernel().name);
        if (const double lines = find(seconds_, "BM_status_lines"); lines > 0)
            std::printf("status lines: %.2f microseconds a cycle (goal 3: %s)\n", lines * 1e6,
                        lines <= 3e-6 ? "met" : "MISSED");
        return 0;
    }

private:
    static double find(const std::map<std::string, double>& m, const std::string& name) {
        const auto found = m.find(name);
        return found == m.end() ? 0 : found->second;
    }

    std::map<std::string, double> rates_;
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const BlockKernel* const* k = usable_block_kernels(); *k != nullptr; ++k)
        benchmark::RegisterBenchmark((std::string("BM_sweep/") + (*k)->name).c_str(), BM_sweep, *k)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_plain_loop", BM_plain_loop)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_status_lines", BM_status_lines)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->DisplayAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.summary();
}
