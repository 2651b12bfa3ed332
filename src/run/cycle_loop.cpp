/*
 * Drives the run: each pass counts a cycle, reports it, writes the status lines, sweeps the grid
 * and copies the result back, until the count reaches num_cycles and the finish takes over.
 */
#include "run/cycle_loop.h"

#include "automaton/sweep.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/run_events.h"
#include "run/finish.h"
#include "run/shared_state.h"

void write_status_lines() {
    set_text_position(2, 2);
    format_text(text_line, "%s", "                                        ");  // 40 blanks
    write_text(text_line);
    set_text_position(20, 45);
    format_text(text_line, "%d cycles finished", cycle_count + 1);
    write_text(text_line);
    set_text_position(25, 1);
    format_text(text_line, "%s", "F1,F2:help on,off  F3,F4:matrix on,stop  F5,F6:freeze,restart  F10 or Esc:Quit");
    write_text(text_line);
}

void run_cycles() {
    for (;;) {
        // 16-bit count as the original kept it; it only ever reaches num_cycles.
        ++cycle_count;
        // Reported before the test below, so the last count is reported too, though no sweep
        // follows it.
        cycle_stands({cycle_count, num_cycles, num_states, state_modulus(), grid_size, current_grid.origin(),
                      StateGrid::STRIDE, GRID_LEFT, static_cast<std::int16_t>(GRID_TOP + y_offset)});
        if (cycle_count >= num_cycles) break;
        // A negative size would square to a positive cell count, hence the test.
        cycle_begins(grid_size > 0 ? grid_size * grid_size : 0);
        write_status_lines();
        sweep_begins();
        // shut_down does not return, so an interrupted sweep is never copied back.
        if (sweep_grid()) shut_down();
        copy_back();
    }
    finish_run();
}
