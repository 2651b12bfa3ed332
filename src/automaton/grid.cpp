/*
 * Gives both grids the same random state per cell, so they start equal.
 */
#include "automaton/grid.h"

#include "platform/console.h"
#include "run/shared_state.h"

// Writing through [x][y] raises writes_by_hand, which voids the sweep's notes.
void init_grids() {
    for (std::int16_t y = 0; y < grid_size; ++y) {
        for (std::int16_t x = 0; x < grid_size; ++x) {
            const std::int16_t s = state_remainder(random_number());
            current_grid[x][y] = s;
            next_grid[x][y] = s;
            draw_cell(s, x, y);
        }
    }
}
