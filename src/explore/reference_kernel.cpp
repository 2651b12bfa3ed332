// The rule as the original's sweep computes it, without drawing: every cell
// reads the old board, and moves to the next state when one of its four side
// neighbours (wrapping) already holds it.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "explore/kernel.h"

namespace explore {
namespace {

// Keeps two whole boards of one byte a cell. A sweep reads only current_ and writes only next_,
// then swaps them, so no cell sees a neighbour's new state and the result does not depend on the
// order of the visit.
class ReferenceKernel final : public Kernel {
public:
    explicit ReferenceKernel(const BoardParams& params)
        : width_(params.width), height_(params.height), states_(params.states),
          current_(cells()), next_(cells()) {}

    void put_rows(int y0, int rows, const std::uint8_t* states) override {
        std::copy(states, states + static_cast<std::size_t>(rows) * width_, current_.begin() + index(0, y0));
    }
    void get_rows(int y0, int rows, std::uint8_t* out) const override {
        const auto first = current_.begin() + index(0, y0);
        std::copy(first, first + static_cast<std::ptrdiff_t>(rows) * width_, out);
    }
    std::uint64_t step(std::uint64_t generations) override {
        std::uint64_t changed = 0;
        // Each sweep overwrites the count, so the result is that of the last generation and not a
        // sum.
        for (std::uint64_t g = 0; g < generations; ++g) changed = sweep();
        return changed;
    }
    const char* name() const override { return "reference"; }
    int threads() const override { return 1; }
    std::size_t bytes() const override { return current_.size() + next_.size(); }

private:
    std::size_t cells() const { return static_cast<std::size_t>(width_) * height_; }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    std::uint64_t sweep() {
        std::uint64_t changed = 0;
        for (int y = 0; y < height_; ++y) {
            const int up = y == 0 ? height_ - 1 : y - 1;
            const int down = y == height_ - 1 ? 0 : y + 1;
            for (int x = 0; x < width_; ++x) {
                const int left = x == 0 ? width_ - 1 : x - 1;
                const int right = x == width_ - 1 ? 0 : x + 1;
                const int s = current_[index(x, y)];
                // The last state wraps to 0: with 16 states, 15 looks for a neighbour in state 0.
                const int target = (s + 1) % states_;
                int next = s;
                for (const int neighbour : {current_[index(x, up)], current_[index(left, y)],
                                            current_[index(right, y)], current_[index(x, down)]}) {
                    // No early exit is needed, since every match assigns the same value.
                    if (neighbour == target) next = neighbour;
                }
                next_[index(x, y)] = static_cast<std::uint8_t>(next);
                changed += next != s;
            }
        }
        // Exchanges the buffers without copying cells; the old board becomes scratch space that
        // the next sweep overwrites in full.
        current_.swap(next_);
        return changed;
    }

    // The sizes must stay declared before the vectors: members are initialised in declaration
    // order, and cells() reads width_ and height_ to size both boards.
    int width_;
    int height_;
    int states_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> next_;
};

}  // namespace

std::unique_ptr<Kernel> make_reference_kernel(const BoardParams& params) {
    return std::make_unique<ReferenceKernel>(params);
}

}  // namespace explore
