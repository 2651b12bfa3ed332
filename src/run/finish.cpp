/*
 * Ends the run: finish_run shows the closing line and cycles the colours until a key press, then
 * shut_down gives the display back and exits.
 */
#include "run/finish.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/run_events.h"
#include "run/shared_state.h"

namespace {

void colour_cycling_pass() {
    colour_pass(grid_size, [](std::int16_t x, std::int16_t y) -> std::int16_t& { return next_grid[x][y]; }, draw_cell);
}

}  // namespace

void finish_run() {
    settle_next_grid();  // lent by its storage
    finish_begins({cycle_count, num_cycles, num_states, state_modulus(), grid_size, next_grid.origin(),
                   StateGrid::STRIDE, GRID_LEFT, static_cast<std::int16_t>(GRID_TOP + y_offset)});
    set_text_position(2, 5);
    set_text_color(9);
    format_text(text_line, "%s", "Finished; Colors (not cell states) will cycle; press any key to exit");
    write_text(text_line);
    // Takes one press left over from the run, which would otherwise end the colour cycling before
    // its first pass.
    if (key_waiting() != 0) read_key();
    for (;;) {
        if (key_waiting() != 0) shut_down();
        colour_cycling_pass();
        colour_cycling_pause();
    }
}

// Callers come here with the press still in the queue; it is taken first.
void shut_down() {
    read_key();
    before_final_clear();
    clear_screen(0);
    show_cursor(1);
    set_video_mode(-1);
    exit_program(0);
}
