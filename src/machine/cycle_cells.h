// The grid's states as the run holds them at one cycle, lent to whoever
// watches the run (the settle report, the statistics, the GIF writer): read,
// never written.
#pragma once

#include <cstdint>

struct CycleCells {
    int cycle = 0;    // 1: the start pattern; k + 1: after the k-th sweep
    int cycles = 0;   // the cycles asked for, as read
    int states = 0;   // the states asked for, as read
    int modulus = 1;  // what the rule takes the next state modulo (0 states act as 1)
    int side = 0;     // the grid's side; 0 or less: no cells
    const std::int16_t* cells = nullptr;  // cell (x, y) at cells[y * stride + x]
    int stride = 0;
    int left = 0, top = 0;  // the screen pixel cell (0, 0) is drawn at
};
