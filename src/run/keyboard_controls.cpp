#include "run/keyboard_controls.h"

#include "platform/graphics.h"
#include "readouts/help_panel.h"
#include "readouts/state_matrix.h"

namespace {

void freeze() {
    set_text_position(2, 2);
    const std::int16_t old_color = get_text_color();
    set_text_color(12);
    format_text(text_line, "%s", "Cycling Frozen; press F6 to restart");
    write_text(text_line);
    set_text_color(old_color);
    // Every press up to and including F6 is taken and does nothing else; the
    // first one taken is the F5 press itself.
    while (read_key_code() != KEY_F6) {
    }
}

}  // namespace

bool act_on_key() {
    if (last_key == KEY_ESC) return true;
    if (last_key == KEY_F1) show_help();
    if (last_key == KEY_F2) hide_help();
    if (last_key == KEY_F3) {
        matrix_on = 1;
        matrix_cycle = cycle_count;
    }
    if (matrix_cycle == cycle_count) draw_matrix_frame();
    if (last_key == KEY_F4) matrix_on = 0;
    if (last_key == KEY_F5) {
        freeze();
        last_key = 0;
        return false;
    }
    if (last_key == KEY_F10) return true;
    read_key();
    last_key = 0;
    return false;
}
