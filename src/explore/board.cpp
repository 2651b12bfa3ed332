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

std::size_t cell_count(const BoardSpec& spec) {
    return static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
}

}  // namespace

std::string check_spec(const BoardSpec& spec) {
    if (spec.width < 1 || spec.height < 1) {
        return "the board must be at least 1 x 1, not " + std::to_string(spec.width) + " x " +
               std::to_string(spec.height);
    }
    if (spec.states < 2 || spec.states > 255) {
        return "the number of states must be 2 to 255, not " + std::to_string(spec.states);
    }
    const std::uint64_t cells = std::uint64_t(spec.width) * std::uint64_t(spec.height);
    if (cells > max_cells) {
        return "the board " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
               " has more than " + std::to_string(max_cells) + " cells";
    }
    return {};
}

namespace {

// The generator from the seed's start, cell after cell.
class StartDraw {
public:
    explicit StartDraw(const BoardSpec& spec) : state_(spec.seed + 1u), states_(spec.states) {}
    void draw(std::uint8_t* out, std::size_t cells) {
        for (std::size_t i = 0; i < cells; ++i) {
            out[i] = static_cast<std::uint8_t>(random_number_from(state_) % states_);
        }
    }

private:
    std::uint32_t state_;
    int states_;
};

const RowKernel* find_row_kernel(const std::string& name) {
    for (const RowKernel* const* k = usable_row_kernels(); *k != nullptr; ++k) {
        if (name == (*k)->name) return *k;
    }
    return nullptr;
}

}  // namespace

void draw_start(const BoardSpec& spec, std::uint8_t* out) { StartDraw(spec).draw(out, cell_count(spec)); }

std::vector<std::string> usable_kernels() {
    std::vector<std::string> names{"reference"};
    for (const RowKernel* const* k = usable_row_kernels(); *k != nullptr; ++k) names.emplace_back((*k)->name);
    return names;
}

Board::Board(const BoardSpec& spec, int threads) : Board(spec, threads, usable_kernels().back()) {}

Board::Board(const BoardSpec& spec, int threads, const std::string& kernel) : spec_(spec) {
    if (const std::string fault = check_spec(spec); !fault.empty()) throw std::invalid_argument(fault);
    if (kernel == "reference") {
        kernel_ = make_reference_kernel(spec_);
    } else if (const RowKernel* row = find_row_kernel(kernel); row != nullptr) {
        kernel_ = make_bitsliced_kernel(spec_, threads, *row);
    } else {
        throw std::invalid_argument("no kernel \"" + kernel + "\" on this machine");
    }
    reset();
}

Board::~Board() = default;
Board::Board(Board&&) noexcept = default;
Board& Board::operator=(Board&&) noexcept = default;

void Board::step(std::uint64_t generations) {
    if (generations == 0) return;
    last_changed_ = kernel_->step(generations);
    generation_ += generations;
}

void Board::reset() {
    // A few rows at a time, so that a large board's start needs no second copy of it.
    const int rows = std::max(1, std::min(spec_.height, (1 << 22) / spec_.width));
    std::vector<std::uint8_t> start(static_cast<std::size_t>(rows) * spec_.width);
    StartDraw draw(spec_);
    for (int y = 0; y < spec_.height; y += rows) {
        const int n = std::min(rows, spec_.height - y);
        draw.draw(start.data(), static_cast<std::size_t>(n) * spec_.width);
        kernel_->put_rows(y, n, start.data());
    }
    generation_ = 0;
    last_changed_ = 0;
}

void Board::reseed(std::uint32_t seed) {
    spec_.seed = seed;
    reset();
}

void Board::read_states(std::uint8_t* out) const { kernel_->get_rows(0, spec_.height, out); }

void Board::load(const std::uint8_t* states, std::uint64_t generation) {
    kernel_->put_rows(0, spec_.height, states);
    generation_ = generation;
    last_changed_ = 0;
}

const char* Board::kernel_name() const { return kernel_->name(); }
int Board::threads() const { return kernel_->threads(); }
std::size_t Board::memory() const { return kernel_->bytes(); }

}  // namespace explore
