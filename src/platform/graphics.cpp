/*
 * Carries out mode, drawing and text calls on the shared screen state. Only set_video_mode calls
 * the display here; the other functions change the screen's fields and pixels, or hand text to
 * screen_paint_text.
 */
#include "platform/graphics.h"

#include <cstring>
#include <utility>

#include "display/display.h"
#include "machine/run_settings.h"

namespace {

bool adapter_offers(std::int16_t mode) {
    switch (machine_settings.adapter) {
        case Adapter::vga: return mode == VIDEO_MODE_VGA || mode == VIDEO_MODE_EGA;
        case Adapter::ega: return mode == VIDEO_MODE_EGA;
        case Adapter::none: return false;
    }
    return false;
}

// The mask is read from its top bit and repeats every 16 steps: with 0xFF00, steps 0 to 7 draw, 8
// to 15 leave the pixel as it was, and 16 draws again.
void plot_styled(int x, int y, int step) {
    if (screen.line_style & (0x8000u >> (step & 15))) set_pixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

}  // namespace

std::int16_t set_video_mode(std::int16_t mode) {
    if (mode == -1) {
        screen_leave_graphics();
        if (display != nullptr) display->close_mode();
        return 1;
    }
    if (!adapter_offers(mode) || display == nullptr) return 0;
    const int height = video_mode_height(mode);
    // The display goes first: if it refuses, the screen state has not changed.
    if (!display->open_mode(height)) return 0;
    screen_enter_graphics(height);
    return 1;
}

void set_line_style(std::uint16_t mask) { screen.line_style = mask; }

void draw_rectangle(std::int16_t kind, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    if (kind != 2) return;  // only the outline is ever asked for
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // One count runs clockwise through all four sides, so the pattern carries on round the
    // corners. The loop bounds keep a corner from being drawn twice: (0,0) to (2,2) takes 3+2+2+1
    // = 8 steps.
    int step = 0;
    for (int x = x1; x <= x2; ++x) plot_styled(x, y1, step++);
    for (int y = y1 + 1; y <= y2; ++y) plot_styled(x2, y, step++);
    for (int x = x2 - 1; x >= x1; --x) plot_styled(x, y2, step++);
    for (int y = y2 - 1; y > y1; --y) plot_styled(x1, y, step++);
    screen.dirty = true;
}

void clear_screen(std::int16_t /*area*/) {
    if (screen.graphics) std::memset(screen.pixels, 0, sizeof screen.pixels);
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    screen.dirty = true;
}

void set_text_position(std::int16_t row, std::int16_t column) {
    screen.cursor_row = row;
    screen.cursor_column = column;
}

void write_text(const char* text) {
    const auto length = static_cast<int>(std::strlen(text));
    screen_paint_text(screen.cursor_row, screen.cursor_column, text, length);
    // Moves on by the byte count with no wrap: three characters from column 5 leave the cursor at
    // 8.
    screen.cursor_column += length;
}

std::int16_t set_text_color(std::int16_t c) { return std::exchange(screen.text_color, c); }
std::int16_t get_text_color() { return screen.text_color; }
void show_cursor(std::int16_t on) { screen.cursor_shown = on != 0; }
