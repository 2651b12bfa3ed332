// Every kernel this machine runs against the plain loop of the rule, on random
// boards of every shape that has a seam of its own: one cell wide or high,
// widths either side of a word and of a vector, bands thinner than a pass is
// deep; threaded and not; two states, a power of two, and many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "explore/board.h"

namespace {

using explore::Board;
using explore::BoardParams;

std::vector<std::uint8_t> states_of(const Board& board) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(board.params().width) * board.params().height);
    board.read_states(out.data());
    return out;
}

std::vector<std::uint8_t> random_cells(const BoardParams& params, std::uint32_t seed) {
    std::mt19937 draw(seed);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(params.width) * params.height);
    for (std::uint8_t& cell : cells) cell = static_cast<std::uint8_t>(draw() % static_cast<unsigned>(params.states));
    return cells;
}

std::vector<std::string> fast_kernels() {
    std::vector<std::string> names = explore::usable_kernels();
    names.erase(names.begin());  // the reference itself
    return names;
}

std::string shape(const BoardParams& params) {
    return std::to_string(params.width) + "x" + std::to_string(params.height) + " states " + std::to_string(params.states);
}

struct Shape {
    int width;
    int height;
    int generations;
};

// Small enough for the plain loop to keep up, wide and tall enough to reach
// every vector's tail and a pass of many generations.
const Shape shapes[] = {
    {1, 1, 6},     {1, 37, 30},   {1, 300, 40},  {37, 1, 30},   {700, 1, 40},  {2, 2, 10},
    {3, 5, 20},    {63, 9, 40},   {64, 7, 40},   {65, 11, 40},  {127, 4, 30},  {128, 13, 30},
    {129, 17, 40}, {255, 3, 30},  {257, 33, 40}, {511, 6, 20},  {512, 5, 20},  {513, 21, 30},
    {1023, 2, 20}, {1025, 9, 20}, {5, 333, 40},  {70, 260, 60}, {200, 200, 60},
};
const int state_counts[] = {2, 3, 4, 5, 8, 16, 17, 100, 255};

}  // namespace

TEST(ExploreKernels, TheMachineOffersItsInstructionSets) {
    const std::vector<std::string> names = explore::usable_kernels();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "reference");
    EXPECT_EQ(names[1], "portable-bitsliced");
    auto offers = [&](const char* name) {
        for (const std::string& n : names)
            if (n == name) return true;
        return false;
    };
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    __builtin_cpu_init();
    EXPECT_EQ(offers("avx2-bitsliced"), bool(__builtin_cpu_supports("avx2")));
    EXPECT_EQ(offers("avx512-bitsliced"), bool(__builtin_cpu_supports("avx512f")));
#else
    EXPECT_FALSE(offers("avx2-bitsliced"));
    EXPECT_EQ(names.size(), 2u);
#endif
    // A board takes the fastest unless told; a name the machine lacks is refused.
    const Board board(BoardParams{64, 64, 16, 0});
    EXPECT_EQ(board.kernel_name(), names.back());
    const Board plain(BoardParams{64, 64, 16, 0}, 1, "reference");
    EXPECT_EQ(std::string(plain.kernel_name()), "reference");
    EXPECT_THROW(Board(BoardParams{64, 64, 16, 0}, 1, "no-such-kernel"), std::invalid_argument);
    EXPECT_THROW(Board(BoardParams{0, 64, 16, 0}, 1, "portable-bitsliced"), std::invalid_argument);
}

TEST(ExploreKernels, ThreadsAsAsked) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const int cores = 1;  // no shared memory between workers: the caller alone
    auto asked = [](int) { return 1; };
#else
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    auto asked = [](int n) { return n; };
#endif
    for (const std::string& kernel : fast_kernels()) {
        SCOPED_TRACE(kernel);
        EXPECT_EQ(Board(BoardParams{64, 64, 16, 0}, 3, kernel).threads(), asked(3));
        EXPECT_EQ(Board(BoardParams{64, 64, 16, 0}, 1, kernel).threads(), 1);
        // A band of rows a thread at least; every core on a board that has work for them.
        EXPECT_EQ(Board(BoardParams{640, 2, 16, 0}, 8, kernel).threads(), asked(2));
        EXPECT_EQ(Board(BoardParams{64, 64, 16, 0}, 0, kernel).threads(), 1);
        EXPECT_EQ(Board(BoardParams{2048, 1024, 16, 0}, 0, kernel).threads(), std::min(cores, 32));
    }
}

// Generation by generation, then in runs of generations (a pass takes many
// at once), the states and the count of cells that moved.
TEST(ExploreKernels, AgreeWithThePlainLoop) {
    const std::vector<std::string> kernels = fast_kernels();
    std::uint32_t seed = 1;
    for (const Shape& s : shapes) {
        for (const int states : state_counts) {
            const BoardParams params{s.width, s.height, states, seed};
            const std::vector<std::uint8_t> start = random_cells(params, seed++);
            // A board drawn from the generator on the odd cases, a random one on the rest.
            const bool drawn = seed % 2 == 1;
            Board reference(params, 1, "reference");
            if (!drawn) reference.load(start.data(), 0);
            const std::vector<std::uint8_t> first = states_of(reference);
            std::vector<std::vector<std::uint8_t>> course{first};
            std::vector<std::uint64_t> changed{0};
            for (int g = 1; g <= s.generations; ++g) {
                reference.step();
                course.push_back(states_of(reference));
                changed.push_back(reference.last_changed());
            }
            for (const std::string& kernel : kernels) {
                for (const int threads : {1, 3, 0}) {
                    SCOPED_TRACE(kernel + " threads " + std::to_string(threads) + " " + shape(params));
                    Board board(params, threads, kernel);
                    if (!drawn) board.load(start.data(), 0);
                    ASSERT_EQ(states_of(board), first);
                    for (int g = 1; g <= s.generations; ++g) {
                        board.step();
                        ASSERT_EQ(states_of(board), course[g]) << "generation " << g;
                        ASSERT_EQ(board.last_changed(), changed[g]) << "generation " << g;
                    }
                    board.load(first.data(), 0);
                    int g = 0;
                    for (const int run : {2, 5, 16, 17, 1, 3}) {
                        if (g + run > s.generations) break;
                        board.step(static_cast<std::uint64_t>(run));
                        g += run;
                        ASSERT_EQ(board.generation(), static_cast<std::uint64_t>(g));
                        ASSERT_EQ(states_of(board), course[g]) << "generation " << g << " by " << run;
                        ASSERT_EQ(board.last_changed(), changed[g]) << "generation " << g << " by " << run;
                    }
                }
            }
        }
    }
}

// Long runs in one call, where a pass goes as deep as it may, on boards tall
// enough for deep passes in every band.
TEST(ExploreKernels, AgreeOverLongRuns) {
    const BoardParams param_sets[] = {{300, 700, 16, 3}, {97, 1500, 5, 4}, {1000, 400, 2, 5}, {130, 900, 255, 6}};
    for (const BoardParams& params : param_sets) {
        Board reference(params, 1, "reference");
        reference.step(150);
        const std::vector<std::uint8_t> expected = states_of(reference);
        for (const std::string& kernel : fast_kernels()) {
            for (const int threads : {1, 4}) {
                SCOPED_TRACE(kernel + " threads " + std::to_string(threads) + " " + shape(params));
                Board board(params, threads, kernel);
                board.step(150);
                EXPECT_EQ(states_of(board), expected);
                EXPECT_EQ(board.last_changed(), reference.last_changed());
            }
        }
    }
}

// A board taller than wide, drawn and read in pieces that do not fall on a
// word: the kernels hold it on its side.
TEST(ExploreKernels, TallBoardsDrawnInPieces) {
    const BoardParams param_sets[] = {{100, 100000, 16, 2}, {3, 1500000, 5, 3}};
    for (const BoardParams& params : param_sets) {
        Board reference(params, 1, "reference");
        const std::vector<std::uint8_t> start = states_of(reference);
        reference.step(4);
        const std::vector<std::uint8_t> fourth = states_of(reference);
        for (const std::string& kernel : fast_kernels()) {
            for (const int threads : {1, 4}) {
                SCOPED_TRACE(kernel + " threads " + std::to_string(threads) + " " + shape(params));
                Board board(params, threads, kernel);
                ASSERT_EQ(states_of(board), start);
                board.step(4);
                ASSERT_EQ(states_of(board), fourth);
                EXPECT_EQ(board.last_changed(), reference.last_changed());
            }
        }
    }
}

// About two bytes a cell whatever the board's shape: a narrow board once took
// a thousand.
TEST(ExploreKernels, MemoryNearTwoBytesACell) {
    const BoardParams param_sets[] = {{1, 1 << 18, 16, 0},    {1 << 18, 1, 16, 0},  {7, 100000, 255, 0},
                               {4096, 512, 255, 0},    {2048, 2048, 16, 0},  {300, 3000, 2, 0}};
    for (const BoardParams& params : param_sets) {
        for (const std::string& kernel : explore::usable_kernels()) {
            SCOPED_TRACE(kernel + " " + shape(params));
            const Board board(params, 1, kernel);
            const double cells = double(params.width) * params.height;
            EXPECT_LE(double(board.memory()), 2.3 * cells + (1 << 20));
            EXPECT_GE(double(board.memory()), cells / 8);  // it does count the board
        }
    }
}

// Back to a kept checkpoint and forward again lands where running straight
// forward did, on every kernel; so does a reset and a rerun from the start.
TEST(ExploreKernels, BackToACheckpointAndForwardIsTheSameCourse) {
    const BoardParams params{333, 211, 16, 8};
    for (const std::string& kernel : explore::usable_kernels()) {
        for (const int threads : {1, 0}) {
            SCOPED_TRACE(kernel + " threads " + std::to_string(threads));
            Board board(params, threads, kernel);
            board.step(37);
            const std::vector<std::uint8_t> checkpoint = states_of(board);
            board.step(29);
            const std::vector<std::uint8_t> forward = states_of(board);
            const std::uint64_t moved = board.last_changed();

            board.load(checkpoint.data(), 37);
            board.step(28);
            board.step();
            EXPECT_EQ(board.generation(), 66u);
            EXPECT_EQ(states_of(board), forward);
            EXPECT_EQ(board.last_changed(), moved);

            board.reset();
            board.step(66);
            EXPECT_EQ(states_of(board), forward);
            board.reseed(9);
            board.reseed(8);
            board.step(66);
            EXPECT_EQ(states_of(board), forward);
        }
    }
}
