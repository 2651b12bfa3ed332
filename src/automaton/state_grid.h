// The two state grids' type: their [x][y] meaning, and how the cells lie in memory.
#pragma once

#include <cstdint>

constexpr std::int16_t MAX_GRID = 200;

// While set, next_grid's storage lags behind: the copy-back swapped the two
// grids' storage instead of copying, and next_grid then reads as
// current_grid's used square (sweep.cpp). settle_next_grid brings it up to date.
extern bool next_grid_lags;
void settle_next_grid();

// Cell states indexed [x][y], x the column and y the row. Stored row by row,
// so that the cells of a row stand side by side for the block sweep, with
// room around them: vector reads may run a little past a row's ends, and one
// row more than the grid holds takes the reads past the last row.
struct StateGrid {
    static constexpr int STRIDE = 256;  // stored states per row
    static constexpr int FIRST = 32;    // where x = 0 stands in a stored row
    static constexpr int ROWS = MAX_GRID + 1;
    static constexpr int SIZE = ROWS * STRIDE;

    template <typename T>
    class Column {
    public:
        explicit constexpr Column(T* top) : top_(top) {}
        constexpr T& operator[](int y) const { return top_[y * STRIDE]; }

    private:
        T* top_;
    };

    // Access by hand may write: it counts, so that what the sweep knows of
    // the grid (its byte copy, that next equals current) is known to be old.
    Column<std::int16_t> operator[](int x) {
        if (next_grid_lags) [[unlikely]] settle_next_grid();
        ++writes_by_hand;
        return Column<std::int16_t>(cells + FIRST + x);
    }
    Column<const std::int16_t> operator[](int x) const {
        if (next_grid_lags) [[unlikely]] settle_next_grid();
        return Column<const std::int16_t>(cells + FIRST + x);
    }

    // Cell (0, 0) of the storage; row y starts STRIDE * y states further on.
    std::int16_t* origin() { return cells + FIRST; }
    const std::int16_t* origin() const { return cells + FIRST; }

    std::int16_t* cells;  // SIZE states: one of the two stores the copy-back swaps
    std::uint32_t writes_by_hand;
};
