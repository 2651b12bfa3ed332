// Explore mode's board: the same rule as the original's grid on a torus of
// any size, advanced by whole generations as fast as the machine allows.
// A board and a seed always give the same course.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace explore {

struct BoardParams {
    int width = 1920;
    int height = 1080;
    int states = 16;
    // The start is the original's generator begun at state seed + 1, so seed 0
    // is the original's own start.
    std::uint32_t seed = 0;
};

// Are the params usable (width, height >= 1, states 2..255, the cell count
// within what a board may hold)? Empty = yes, else the reason.
std::string check_params(const BoardParams&);

class Kernel;

class Board {
public:
    // threads 0: every core the board has work for (one a 65536 cells at
    // most), else that many; never more than its shorter side. The start
    // is drawn from the seed. Throws std::invalid_argument with check_params's
    // reason for an unusable params.
    explicit Board(const BoardParams& params, int threads = 0);
    // The same with a kernel named by usable_kernels(); throws
    // std::invalid_argument for a name this machine cannot run.
    Board(const BoardParams& params, int threads, const std::string& kernel);
    ~Board();
    Board(Board&&) noexcept;
    Board& operator=(Board&&) noexcept;

    const BoardParams& params() const { return params_; }
    std::uint64_t generation() const { return generation_; }
    // Whole-board generations, exact.
    void step(std::uint64_t generations = 1);
    // Generation 0 again.
    void reset();
    // A new start, generation 0.
    void reseed(std::uint32_t seed);
    // width * height states, row-major (y * width + x).
    void read_states(std::uint8_t* out) const;
    // A checkpoint back: width * height states below params().states, row-major.
    void load(const std::uint8_t* states, std::uint64_t generation);
    // Cells changed by the last generation stepped (0: the board is frozen).
    std::uint64_t last_changed() const { return last_changed_; }
    // Which kernel runs ("avx512-bitsliced", "portable", ...).
    const char* kernel_name() const;
    int threads() const;
    // The memory the kernel holds for the board, in bytes (about two a cell
    // at most on a large board, whatever its shape).
    std::size_t memory() const;

private:
    BoardParams params_;
    std::uint64_t generation_ = 0;
    std::uint64_t last_changed_ = 0;
    std::unique_ptr<Kernel> kernel_;
};

// The kernels this machine runs, by name: "reference" (the plain loop of the
// rule, one cell at a time) first, then the bit-sliced kernels, fastest last.
// A board takes the fastest.
std::vector<std::string> usable_kernels();

// The start pattern alone: the state of every cell, row-major, as a board of
// those params holds it at generation 0.
void draw_start(const BoardParams& params, std::uint8_t* out);

}  // namespace explore
