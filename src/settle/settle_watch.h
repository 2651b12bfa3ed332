// When a cyclic automaton on a torus settles: the first generation from which
// its grid repeats, and the period (1: frozen). Fed one grid a generation, of
// any board size. Each grid is compared whole with a few kept earlier ones
// (a compare that mostly ends at the first row it reads); the first that
// equals one gives the period, and the first generation of the repeat is then
// found between two kept grids by computing the rule on from the earlier.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // A repeat that has shown by generation G (its first grid met again by
    // G) is found by generation G + lag() at the latest: kept grids are at
    // most a spacing apart, and one can go when the spacing doubles.
    std::int64_t lag() const { return 4 * spacing_; }
    std::int64_t generation() const { return generation_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int modulus() const { return modulus_; }

    // Once found: a grid of the repeating course, row by row (generation
    // settle + period, which equals generation settle).
    const std::vector<std::int16_t>& orbit_grid() const { return orbit_; }

private:
    static constexpr int PROBE = 16;  // cells
    struct Snapshot {
        std::int64_t generation = -1;  // -1: an empty place
        std::vector<std::int16_t> cells;
        // A few cells where it last differed from a grid compared with it,
        // and their place: most compares end on them, in a line of the cache.
        std::int16_t probe[PROBE] = {};
        int probe_y = 0, probe_x = 0;
    };

    void keep(std::vector<std::int16_t>& into, const std::int16_t* cells, std::ptrdiff_t stride) const;
    void take(Snapshot& into, const std::int16_t* cells, std::ptrdiff_t stride) const;
    void maybe_snapshot(const std::int16_t* cells, std::ptrdiff_t stride);
    bool same_grid(Snapshot& kept, const std::int16_t* cells, std::ptrdiff_t stride) const;
    void step(std::vector<std::int16_t>& grid);
    void settle_from(std::int64_t match, std::int64_t period);

    int width_, height_, modulus_;
    std::int64_t generation_ = 0;
    Settling settling_;
    const std::int16_t* last_ = nullptr;
    std::ptrdiff_t last_stride_ = 0;
    // Two sets of kept grids: spread over the whole course (generation 1
    // always, their spacing doubling as they fill), and the last few
    // close together, so that the repeat's first generation lies between
    // two grids near each other.
    std::vector<Snapshot> snapshots_;
    std::int64_t spacing_ = 16;
    std::size_t max_snapshots_ = 2;
    std::vector<Snapshot> recent_;  // a ring, every RECENT_SPACING generations
    std::size_t recent_next_ = 0;
    int probe_width_ = 0;
    std::vector<std::int16_t> scratch_[2];
    std::vector<std::int16_t> orbit_;
    std::vector<std::int16_t> tail_;  // the last grid computed on
};
