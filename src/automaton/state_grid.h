// The two state grids' type: their [x][y] meaning, and how the cells lie in memory.
#pragma once

#include <cstdint>

constexpr std::int16_t MAX_GRID = 200;

// Cell states indexed [x][y], x the column and y the row. Stored row by row,
// so that the cells of a row stand side by side for the block sweep, with
// room around them: vector reads may run a little past a row's ends, and one
// row more than the grid holds takes the reads past the last row.
struct StateGrid {
    static constexpr int STRIDE = 256;  // stored states per row
    static constexpr int FIRST = 32;    // where x = 0 stands in a stored row
    static constexpr int ROWS = MAX_GRID + 1;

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
    constexpr Column<std::int16_t> operator[](int x) {
        ++writes_by_hand;
        return Column<std::int16_t>(cells + FIRST + x);
    }
    constexpr Column<const std::int16_t> operator[](int x) const { return Column<const std::int16_t>(cells + FIRST + x); }

    // Cell (0, 0); row y starts STRIDE * y states further on.
    std::int16_t* origin() { return cells + FIRST; }
    const std::int16_t* origin() const { return cells + FIRST; }

    alignas(64) std::int16_t cells[ROWS * STRIDE];
    std::uint32_t writes_by_hand;
};
