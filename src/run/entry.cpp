/*
 * Prepares a run and starts it: graphics mode, parameters, grids, then the cycle loop. The mode is
 * set first, so the console dialogue already takes place in it, and y_offset is left for the
 * drawing code. Results go into shared variables, so the later steps take no arguments.
 */
#include "run/entry.h"

#include "automaton/grid.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "run/cycle_loop.h"
#include "run/shared_state.h"

void select_display() {
    if (set_video_mode(18) != 0) {
        y_offset = 80;
        return;
    }
    if (set_video_mode(16) != 0) {
        y_offset = 0;
        return;
    }
    print_text("Program requires EGA or VGA 16 color display\n");
    // A missing display is a failure, so the status says so (the original gave 0).
    exit_program(1);
}

void read_parameters(std::span<const char* const> arguments) {
    // One or two words are not used at all: all three values are then asked for. Words after the
    // third are ignored.
    if (arguments.size() >= 3) {
        num_states = parse_integer(arguments[0]);
        num_cycles = parse_integer(arguments[1]);
        grid_size = parse_integer(arguments[2]);
    } else {
        print_text("Vorlix is a cyclic automaton, from Brannock, Lumenal, Aug 1989\n");
        print_text("Starting from a random pattern, it generates a highly organized pattern.\n");
        print_text("Number of states (colors), number of cycles, and size can also be entered\n");
        print_text("on the command line; eg, vorlix 8 100 100\n");
        print_text("Enter number of states (colors) (8 - 20, 8 is best) > ");
        read_integer("%d", &num_states);
        print_text("Enter num of iterations (50 - 600) > ");
        read_integer("%d", &num_cycles);
        print_text("Enter array size for figure (50 - 200),\n     small is faster, but use 120 for states > 14) > ");
        read_integer("%d", &grid_size);
        clear_screen(0);
    }
    // Limited before the title is written, so the title shows the size in use. Zero and negative
    // sizes pass on as they are.
    if (grid_size > MAX_GRID) grid_size = MAX_GRID;
    print_text("The Vorlix Automaton (Lumenal, Aug 89): states=%d, cycles=%d, size=%d\n", num_states, num_cycles,
               grid_size);
}

void program_entry(std::span<const char* const> arguments) {
    select_display();
    read_parameters(arguments);
    init_grids();
    run_cycles();
}
