/*
 * Draws a frame in pixels around the upper-left cells and, at text positions, the headings of a
 * table that print_matrix_value fills one number at a time, so only the frame moves with y_offset.
 */
#include "readouts/state_matrix.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "run/shared_state.h"

namespace {
// Three characters and the terminating null.
char value_text[4];
}

void draw_matrix_frame() {
    if (matrix_on != 1) return;
    const std::int16_t old_color = get_color();
    set_color(0);
    set_line_style(0xFFFF);
    draw_rectangle(2, GRID_LEFT - 1, static_cast<std::int16_t>(GRID_TOP + y_offset - 1), GRID_LEFT + 11,
                   static_cast<std::int16_t>(GRID_TOP + y_offset + 11));
    set_color(15);
    draw_rectangle(2, GRID_LEFT - 2, static_cast<std::int16_t>(GRID_TOP + y_offset - 2), GRID_LEFT + 12,
                   static_cast<std::int16_t>(GRID_TOP + y_offset + 12));
    set_color(old_color);

    set_text_position(4, 2);
    format_text(text_line, "Columns: 0  1  2  3  4  5  6  7  8  9");
    write_text(text_line);
    set_text_position(5, 2);
    format_text(text_line, "                   State");
    write_text(text_line);
    for (std::int16_t r = 0; r < 10; ++r) {
        set_text_position(static_cast<std::int16_t>(r + 6), 2);
        format_text(text_line, "Row%1d", r);
        write_text(text_line);
    }
}

void print_matrix_value(std::int16_t x, std::int16_t y, std::int16_t state) {
    // Column 9 for x of 0 and 36 for x of 9. The last place of each field lies under its heading
    // digit, since the 0 of the heading stands in column 2 + 9 = 11.
    set_text_position(static_cast<std::int16_t>(y + 6), static_cast<std::int16_t>(3 * x + 9));
    // The field has three places; a wider number would spill into its neighbour.
    if (state > 999 || state < -99) format_text(value_text, "***");
    else format_text(value_text, "%3d", state);
    write_text(value_text);
}
