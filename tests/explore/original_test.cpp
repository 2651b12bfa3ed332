// The board against the original program's own grid: the same start and the
// same course, on a board the size of the original's largest grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "automaton/grid.h"
#include "automaton/sweep.h"
#include "explore/board.h"
#include "testkit/fresh_platform.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "run/shared_state.h"

namespace {

// Runs the original grid and a Board side by side for 40 cycles at four state counts, comparing
// every cell at the start and after each cycle. The grid lives in globals, which must be set
// before init_grids draws the start from them. It is indexed column first, so the cells are
// gathered with x innermost to match the board's row order.
std::vector<std::uint8_t> original_cells(int n) {
    std::vector<std::uint8_t> cells;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) cells.push_back(static_cast<std::uint8_t>(current_grid[x][y]));
    return cells;
}

}  // namespace

TEST(ExploreOriginal, SameStartAndCourseAsTheOriginalGrid) {
    for (const int states : {2, 3, 16, 255}) {
        SCOPED_TRACE("states " + std::to_string(states));
        FreshPlatform platform;
        ASSERT_NE(set_video_mode(18), 0);
        num_states = static_cast<std::int16_t>(states);
        grid_size = MAX_GRID;
        y_offset = 80;
        // Generator state 1 here pairs with seed 0 on the board below.
        random_state = 1;
        init_grids();

        explore::Board board(explore::BoardParams{MAX_GRID, MAX_GRID, states, 0});
        std::vector<std::uint8_t> cells(MAX_GRID * MAX_GRID);
        board.read_states(cells.data());
        ASSERT_EQ(cells, original_cells(MAX_GRID)) << "start";
        for (int cycle = 1; cycle <= 40; ++cycle) {
            ASSERT_FALSE(sweep_grid());
            // The grid is read only after copy_back, once the sweep's result is in current_grid.
            copy_back();
            board.step();
            board.read_states(cells.data());
            ASSERT_EQ(cells, original_cells(MAX_GRID)) << "cycle " << cycle;
        }
        set_video_mode(-1);
    }
}
