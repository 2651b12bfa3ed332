#include "automaton/sweep.h"

#include "readouts/state_matrix.h"
#include "run/keyboard_controls.h"
#include "run/shared_state.h"

namespace {

inline bool in_readout_corner(std::int16_t x, std::int16_t y) { return x < 10 && y < 10; }

inline void advance(std::int16_t neighbour, std::int16_t target, std::int16_t x, std::int16_t y) {
    if (neighbour != target) return;
    next_grid[x][y] = neighbour;
    draw_cell(target, x, y);
    // The corner test first: two compares in registers that almost always fail.
    if (in_readout_corner(x, y) && matrix_on == 1) print_matrix_value(x, y, next_grid[x][y]);
}

}  // namespace

bool sweep_grid() {
    const std::int16_t n = grid_size;
    const int modulus = state_modulus();  // num_states never changes during a run
    for (std::int16_t y = 0; y < n; ++y) {
        const std::int16_t up = y == 0 ? n - 1 : y - 1;
        const std::int16_t down = y == n - 1 ? 0 : y + 1;
        for (std::int16_t x = 0; x < n; ++x) {
            if (check_keyboard()) return true;
            const std::int16_t left = x == 0 ? n - 1 : x - 1;
            const std::int16_t right = x == n - 1 ? 0 : x + 1;
            const std::int16_t target = remainder_by(current_grid[x][y] + 1, modulus);
            // All four tests run, each match writing and drawing again, as the original did.
            advance(current_grid[x][up], target, x, y);
            advance(current_grid[left][y], target, x, y);
            advance(current_grid[right][y], target, x, y);
            advance(current_grid[x][down], target, x, y);
        }
    }
    return false;
}

void copy_back() {
    const std::int16_t n = grid_size;
    for (std::int16_t y = 0; y < n; ++y) {
        for (std::int16_t x = 0; x < n; ++x) {
            if (matrix_on == 1 && cycle_count == matrix_cycle && in_readout_corner(x, y))
                print_matrix_value(x, y, next_grid[x][y]);
            current_grid[x][y] = next_grid[x][y];
        }
    }
}
