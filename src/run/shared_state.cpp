/*
 * Defines the variables shared by the whole run and sets them back to zero for another one; both
 * grids view one static block, so a single memset clears them.
 */
#include "run/shared_state.h"

#include <cstring>

#include "platform/graphics.h"

namespace {
alignas(64) std::int16_t grid_stores[2][StateGrid::SIZE];
}

StateGrid current_grid{grid_stores[0], 0};
StateGrid next_grid{grid_stores[1], 0};

std::int16_t num_states = 0;
std::int16_t num_cycles = 0;
std::int16_t grid_size = 0;
std::int16_t y_offset = 0;
std::int16_t cycle_count = 0;
std::int16_t matrix_on = 0;
std::int16_t matrix_cycle = 0;
KeyCode last_key = 0;

char text_line[80];

std::uint32_t draw_cell_calls = 0;

void reset_shared_state() {
    next_grid_lags = false;
    std::memset(grid_stores, 0, sizeof grid_stores);
    // The memset goes around the grid objects, so each one's count of such writes is raised here.
    ++current_grid.writes_by_hand;
    ++next_grid.writes_by_hand;
    num_states = num_cycles = grid_size = y_offset = 0;
    cycle_count = matrix_on = matrix_cycle = 0;
    last_key = 0;
    draw_cell_calls = 0;
    std::memset(text_line, 0, sizeof text_line);
}
