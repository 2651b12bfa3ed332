// When a cyclic automaton on a torus settles: the first generation from which
// its grid repeats, and the period (1: frozen). Fed one grid a generation, of
// any board size. A hash of each grid only finds the earlier generations that
// may equal it; a repeat counts once the two whole grids compare equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One generation of the rule on a plain width x height torus, row by row:
// a cell takes the next state (modulo `modulus`) when a side neighbour holds it.
void settle_step(const std::int16_t* from, std::int16_t* to, int width, int height, int modulus);

struct Settling {
    bool found = false;
    std::int64_t settle = 0;  // the first generation from which the grid repeats
    std::int64_t period = 0;  // 1: frozen
};

class SettleWatch {
public:
    SettleWatch(int width, int height, int modulus);

    // The next generation, the first being generation 1: cell (x, y) at
    // cells[y * stride + x]. The cells must stay as they are until the next
    // call (or compute_on).
    void observe(const std::int16_t* cells, std::ptrdiff_t stride);

    // Takes a copy of the last generation's cells, which need then stay no longer.
    void hold_last();

    // Goes on from the last generation by the rule, without drawing, until the
    // grid repeats or generation `limit` stands; false when `stop` (asked now
    // and then, if given) said to stop first.
    bool compute_on(std::int64_t limit, bool (*stop)() = nullptr);

    const Settling& settling() const { return settling_; }
    std::int64_t generation() const { return generation_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int modulus() const { return modulus_; }

    // Once found: a grid of the repeating course, row by row (generation
    // settle + period, which equals generation settle).
    const std::vector<std::int16_t>& orbit_grid() const { return orbit_; }

private:
    struct Snapshot {
        std::int64_t generation;
        std::vector<std::int16_t> cells;
    };

    std::uint64_t hash(const std::int16_t* cells, std::ptrdiff_t stride) const;
    void keep(std::vector<std::int16_t>& into, const std::int16_t* cells, std::ptrdiff_t stride) const;
    void maybe_snapshot(const std::int16_t* cells, std::ptrdiff_t stride);
    bool equals_generation(std::int64_t generation, const std::int16_t* cells, std::ptrdiff_t stride);

    int width_, height_, modulus_;
    std::int64_t generation_ = 0;
    Settling settling_;
    const std::int16_t* last_ = nullptr;
    std::ptrdiff_t last_stride_ = 0;
    std::vector<std::int16_t> weights_[2];  // one per column, for the two halves of the hash
    std::unordered_multimap<std::uint64_t, std::int64_t> seen_;
    std::vector<Snapshot> snapshots_;
    std::int64_t spacing_ = 16;
    std::size_t max_snapshots_ = 2;
    std::vector<std::int16_t> scratch_[2];
    std::vector<std::int16_t> orbit_;
    std::vector<std::int16_t> tail_;  // the last grid computed on
};
