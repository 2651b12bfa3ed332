// Explore mode's board: how fast each kernel takes the rule on a torus, one
// core and every core, against the plain loop of the rule one cell at a time
// on the same torus, and what a large board holds in memory. Everything runs
// in one process and prints each figure with its goal; the machine's load is
// printed first and last, since the figures of a shared machine move with it.
//
//   explore_bench [REPS]   (default 5: every figure a median of REPS timings)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "explore/board.h"

namespace {

using explore::Board;
using explore::BoardParams;
using Clock = std::chrono::steady_clock;

// The peer's headless engine on this rule, cell updates a second (its best).
constexpr double peer_rate = 4e7;

int reps = 5;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Generations a second: the median of reps timings, each of whole calls of
// `batch` generations for at least `least` seconds, after one call to warm up.
double generations_a_second(Board& board, std::uint64_t batch, double least) {
    board.step(batch);
    std::vector<double> rates;
    for (int r = 0; r < reps; ++r) {
        std::uint64_t done = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        do {
            board.step(batch);
            done += batch;
            elapsed = seconds_since(start);
        } while (elapsed < least);
        rates.push_back(static_cast<double>(done) / elapsed);
    }
    return median(rates);
}

// The same for several boards, their timings interleaved (each repetition
// times every board in turn) so that a change of the machine's load falls
// on all of them alike.
std::vector<double> generations_a_second(const std::vector<Board*>& boards, std::uint64_t batch, double least) {
    std::vector<std::vector<double>> rates(boards.size());
    for (Board* board : boards) board->step(batch);
    for (int r = 0; r < reps; ++r) {
        for (std::size_t i = 0; i < boards.size(); ++i) {
            std::uint64_t done = 0;
            const Clock::time_point start = Clock::now();
            double elapsed = 0;
            do {
                boards[i]->step(batch);
                done += batch;
                elapsed = seconds_since(start);
            } while (elapsed < least);
            rates[i].push_back(static_cast<double>(done) / elapsed);
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& r : rates) medians.push_back(median(r));
    return medians;
}

double cells(const BoardParams& params) { return double(params.width) * double(params.height); }

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

// Resident memory of this process, kilobytes (0 where unknown).
long resident_kb() {
    std::ifstream file("/proc/self/status");
    std::string key;
    long value = 0;
    while (file >> key) {
        if (key == "VmRSS:") {
            file >> value;
            return value;
        }
        file.ignore(1 << 12, '\n');
    }
    return 0;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) reps = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> kernels = explore::usable_kernels();
    const std::string fastest = kernels.back();
    const int cores = Board(BoardParams{4096, 4096, 16, 0}, 0, fastest).threads();
    std::printf("load average %s; %u processors; kernels:", load_average().c_str(), std::thread::hardware_concurrency());
    for (const std::string& k : kernels) std::printf(" %s", k.c_str());
    std::printf("; medians of %d\n\n", reps);

    const BoardParams big{4096, 4096, 16, 0};
    std::printf("4096 x 4096, 16 states, one core (cell updates a second):\n");
    Board plain(big, 1, "reference");
    // The plain loop's spirals form as the others' do: it starts where they run.
    const double plain_rate = generations_a_second(plain, 1, 1.0) * cells(big);
    std::printf("   reference (the plain loop, a cell at a time): %.3g\n", plain_rate);
    std::vector<std::unique_ptr<Board>> singles;
    std::vector<Board*> single_ptrs;
    for (std::size_t i = 1; i < kernels.size(); ++i) {
        singles.push_back(std::make_unique<Board>(big, 1, kernels[i]));
        single_ptrs.push_back(singles.back().get());
    }
    const std::vector<double> single_rates = generations_a_second(single_ptrs, 16, 0.5);
    double one_core = 0;
    for (std::size_t i = 1; i < kernels.size(); ++i) {
        const double rate = single_rates[i - 1] * cells(big);
        std::printf("   %s: %.3g, %.0fx the plain loop, %.0fx the peer's 4e7\n", kernels[i].c_str(), rate,
                    rate / plain_rate, rate / peer_rate);
        one_core = rate;
    }
    singles.clear();
    std::printf("   fastest on one core: %.3g (goal 2.5e10: %s)\n\n", one_core, verdict(one_core >= 2.5e10));

    std::printf("4096 x 4096, %s, threads 1 to %d (cell updates a second, fraction of linear):\n", fastest.c_str(), cores);
    std::vector<int> counts;
    for (int n = 1; n < cores; n *= 2) counts.push_back(n);
    counts.push_back(cores);
    std::vector<std::unique_ptr<Board>> scaled;
    std::vector<Board*> scaled_ptrs;
    for (const int n : counts) {
        scaled.push_back(std::make_unique<Board>(big, n, fastest));
        scaled_ptrs.push_back(scaled.back().get());
    }
    const std::vector<double> scaled_rates = generations_a_second(scaled_ptrs, 64, 0.5);
    // Against one thread of the same run, so that both see the same machine.
    const double one_thread = scaled_rates[0] * cells(big);
    double all_cores = 0;
    double last_fraction = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double rate = scaled_rates[i] * cells(big);
        last_fraction = rate / (one_thread * counts[i]);
        std::printf("   %2d: %.3g, %.2f\n", counts[i], rate, last_fraction);
        all_cores = rate;
    }
    scaled.clear();
    std::printf("   every core: %.3g, %.2f of linear (goal 0.7: %s)\n", all_cores, last_fraction,
                verdict(last_fraction >= 0.7));
    std::printf("   every core against the plain loop on one core: %.0fx; against the peer's 4e7: %.0fx (goal 2000x: %s)\n\n",
                all_cores / plain_rate, all_cores / peer_rate, verdict(all_cores / peer_rate >= 2000));

    std::printf("generations a second, every core, 16 states:\n");
    for (const BoardParams params : {BoardParams{1920, 1080, 16, 0}, BoardParams{3840, 2160, 16, 0}}) {
        Board board(params, 0, fastest);
        // As a frame of 30 generations asks them.
        const double rate = generations_a_second(board, 30, 0.5);
        std::printf("   %d x %d: %.0f (%.3g cell updates a second)", params.width, params.height, rate, rate * cells(params));
        if (params.width == 3840) {
            std::printf("; 60 frames a second of 30 generations is 1800 (goal: %s)", verdict(rate >= 1800));
        }
        std::printf("\n");
    }
    {
        // What a frame asks of the board besides: its states read out to be drawn.
        const BoardParams params{3840, 2160, 16, 0};
        Board board(params, 0, fastest);
        std::vector<std::uint8_t> states(static_cast<std::size_t>(cells(params)));
        board.step(30);
        board.read_states(states.data());
        std::vector<double> rates;
        for (int r = 0; r < reps; ++r) {
            int frames = 0;
            const Clock::time_point start = Clock::now();
            double elapsed = 0;
            do {
                board.step(30);
                board.read_states(states.data());
                ++frames;
                elapsed = seconds_since(start);
            } while (elapsed < 0.5);
            rates.push_back(frames / elapsed);
        }
        const double frames = median(rates);
        std::printf("   3840 x 2160, 30 generations and the states read out: %.0f frames a second (goal 60: %s)\n",
                    frames, verdict(frames >= 60));
    }

    std::printf("\nresident memory of a 16384 x 16384 board (goal under 1 GB):\n");
    for (const int states : {16, 255}) {
        const long before = resident_kb();
        Board board(BoardParams{16384, 16384, states, 0}, 0, fastest);
        board.step(2);
        const long held = resident_kb() - before;
        std::printf("   %3d states: %.0f MB (%s)\n", states, held / 1024.0, verdict(held < 1024 * 1024));
    }
    {
        // As many cells in one column: held on its side, as little.
        const long before = resident_kb();
        Board board(BoardParams{1, 16384 * 16384, 16, 0}, 0, fastest);
        board.step(2);
        std::printf("   1 x 268435456, 16 states: %.0f MB\n", (resident_kb() - before) / 1024.0);
    }
    std::printf("\nload average at the end %s\n", load_average().c_str());
    return 0;
}
