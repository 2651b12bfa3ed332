// What a generation holds: the cells in each state, the cells that changed
// since the one before, and the spiral cores: 2 x 2 squares whose states wind
// once round the cycle of states, going round the square clockwise on the
// screen (x right, y down). The states rise with that turn in a clockwise
// core and fall with it in an anticlockwise one. A step between two cells of
// exactly half the states goes either way, so a square with one is no core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct StatsRow {
    std::int64_t generation = 0;
    std::vector<std::int64_t> counts;  // one a state, 0 to modulus - 1
    std::int64_t changed = 0;          // 0 for the first generation
    std::int64_t clockwise = 0;
    std::int64_t anticlockwise = 0;
};

class CycleStats {
public:
    CycleStats(int width, int height, int modulus);
    // The next generation (the first is generation 1), cells[y * stride + x].
    const StatsRow& observe(const std::int16_t* cells, std::ptrdiff_t stride);
    const StatsRow& row() const { return row_; }
    // The next generation's row without reading a cell, once the grid has
    // settled with this period: this generation and the one before it equal
    // the ones `period` generations earlier, so its row is that one's. False
    // when that row is no longer kept (the caller then observes). Once it has
    // served, it must serve for every later generation.
    bool repeat(std::int64_t period);

private:
    void keep_row();

    int width_, height_, modulus_;
    StatsRow row_;
    std::vector<std::int16_t> before_;  // the generation before, row by row
    std::vector<StatsRow> kept_;          // the last rows, by generation modulo their number
    std::vector<std::int16_t> steps_;   // a row's steps to the right, the next row's, and the steps down between them
};

// The CSV header line and one row a generation ("cycle" names the generation).
void write_stats_header(std::FILE* file, int modulus);
void write_stats_row(std::FILE* file, const StatsRow& row);
