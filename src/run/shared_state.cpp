#include "run/shared_state.h"

#include <cstring>

#include "platform/graphics.h"

StateGrid current_grid;
StateGrid next_grid;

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
    std::memset(current_grid.cells, 0, sizeof current_grid.cells);
    std::memset(next_grid.cells, 0, sizeof next_grid.cells);
    ++current_grid.writes_by_hand;
    ++next_grid.writes_by_hand;
    num_states = num_cycles = grid_size = y_offset = 0;
    cycle_count = matrix_on = matrix_cycle = 0;
    last_key = 0;
    draw_cell_calls = 0;
    std::memset(text_line, 0, sizeof text_line);
}
