/*
 * Validates a board's parameters, picks a kernel by name and passes the cells to it, keeping only
 * the parameters and two counters here. Construction checks first, then builds the kernel, then
 * draws the start through reset. The start comes from one generator run in row-major order, so a
 * seed gives the same cells whichever kernel holds them.
 */
#include "explore/board.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "explore/kernel.h"
#include "explore/row_kernel.h"
#include "platform/console.h"

namespace explore {
namespace {

// Two bytes a cell at most, whatever the kernel: 32768 x 32768 stays within 2 GB.
constexpr std::uint64_t max_cells = std::uint64_t{1} << 30;

std::size_t cell_count(const BoardParams& params) {
    return static_cast<std::size_t>(params.width) * static_cast<std::size_t>(params.height);
}

}  // namespace

std::string check_params(const BoardParams& params) {
    if (params.width < 1 || params.height < 1) {
        return "the board must be at least 1 x 1, not " + std::to_string(params.width) + " x " +
               std::to_string(params.height);
    }
    if (params.states < 2 || params.states > 255) {
        return "the number of states must be 2 to 255, not " + std::to_string(params.states);
    }
    // Widened before multiplying: 65536 x 65536 would overflow an int. 32768 x 32768 is exactly
    // the limit and passes.
    const std::uint64_t cells = std::uint64_t(params.width) * std::uint64_t(params.height);
    if (cells > max_cells) {
        return "the board " + std::to_string(params.width) + " x " + std::to_string(params.height) +
               " has more than " + std::to_string(max_cells) + " cells";
    }
    return {};
}

namespace {

// The generator from the seed's start, cell after cell.
class StartDraw {
public:
    explicit StartDraw(const BoardParams& params) : state_(params.seed + 1u), states_(params.states) {}
    // The state carries over between calls, so drawing in pieces gives the same cells as one long
    // draw.
    void draw(std::uint8_t* out, std::size_t cells) {
        for (std::size_t i = 0; i < cells; ++i) {
            out[i] = static_cast<std::uint8_t>(random_number_from(state_) % states_);
        }
    }

private:
    std::uint32_t state_;
    int states_;
};

// Walks a list ended by a null pointer; null comes back for an unlisted name. "reference" is no
// row kernel, so the constructor handles it before asking here.
const RowKernel* find_row_kernel(const std::string& name) {
    for (const RowKernel* const* k = usable_row_kernels(); *k != nullptr; ++k) {
        if (name == (*k)->name) return *k;
    }
    return nullptr;
}

}  // namespace

void draw_start(const BoardParams& params, std::uint8_t* out) { StartDraw(params).draw(out, cell_count(params)); }

std::vector<std::string> usable_kernels() {
    std::vector<std::string> names{"reference"};
    for (const RowKernel* const* k = usable_row_kernels(); *k != nullptr; ++k) names.emplace_back((*k)->name);
    return names;
}

// The list holds at least "reference", so back() has an element to return.
Board::Board(const BoardParams& params, int threads) : Board(params, threads, usable_kernels().back()) {}

Board::Board(const BoardParams& params, int threads, const std::string& kernel) : params_(params) {
    if (const std::string fault = check_params(params); !fault.empty()) throw std::invalid_argument(fault);
    if (kernel == "reference") {
        kernel_ = make_reference_kernel(params_);
    } else if (const RowKernel* row = find_row_kernel(kernel); row != nullptr) {
        kernel_ = make_bitsliced_kernel(params_, threads, *row);
    } else {
        throw std::invalid_argument("no kernel \"" + kernel + "\" on this machine");
    }
    reset();
}

// Defined here because the header only declares Kernel, and unique_ptr needs the full type to
// delete it.
Board::~Board() = default;
Board::Board(Board&&) noexcept = default;
Board& Board::operator=(Board&&) noexcept = default;

void Board::step(std::uint64_t generations) {
    // Leaves last_changed_ describing the last generation really stepped.
    if (generations == 0) return;
    last_changed_ = kernel_->step(generations);
    generation_ += generations;
}

void Board::reset() {
    // A few rows at a time, so that a large board's start needs no second copy of it.
    const int rows = std::max(1, std::min(params_.height, (1 << 22) / params_.width));
    // Pieces hold about 4194304 cells: at width 32768 that is 128 rows, at 1920 it is 2184, so a
    // board 1080 high goes in one piece. A wider row than that divides to 0 and is raised to 1.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(rows) * params_.width);
    // Made once, outside the loop; a new one for each piece would repeat the first rows down the
    // board.
    StartDraw draw(params_);
    for (int y = 0; y < params_.height; y += rows) {
        const int n = std::min(rows, params_.height - y);
        draw.draw(start.data(), static_cast<std::size_t>(n) * params_.width);
        kernel_->put_rows(y, n, start.data());
    }
    generation_ = 0;
    last_changed_ = 0;
}

void Board::reseed(std::uint32_t seed) {
    // Stored, so that params() reports it and a later reset returns to this start.
    params_.seed = seed;
    reset();
}

void Board::read_states(std::uint8_t* out) const { kernel_->get_rows(0, params_.height, out); }

void Board::load(const std::uint8_t* states, std::uint64_t generation) {
    // The seed in params_ stays as it was, so a reset after a load goes back to the drawn start,
    // not to these states.
    kernel_->put_rows(0, params_.height, states);
    generation_ = generation;
    last_changed_ = 0;
}

const char* Board::kernel_name() const { return kernel_->name(); }
int Board::threads() const { return kernel_->threads(); }
std::size_t Board::memory() const { return kernel_->bytes(); }

}  // namespace explore
