// Graphics services: a 16-colour display with pixels, rectangles and text
// in 8-pixel character cells. Arguments are 16-bit; text ends with a zero byte.
#pragma once

#include <cstdint>

#include "machine/screen.h"

// 18: 640x480, 16: 640x350, -1: back to the mode of the start. Nonzero on success.
std::int16_t set_video_mode(std::int16_t mode);

// Inline with set_pixel: every cell the sweep writes is drawn through both.
inline std::int16_t set_color(std::int16_t c) {
    const std::int16_t previous = screen.color;
    screen.color = c;
    return previous;
}
inline std::int16_t get_color() { return screen.color; }

// Hot path of the run: one store. Outside the graphics modes the height is 0,
// so the row test stops every pixel there. No change mark: the window finds
// changed pixels by comparing frames, which costs far less than marking each.
inline void set_pixel(std::int16_t x, std::int16_t y) {
    if (static_cast<unsigned>(x) >= SCREEN_WIDTH || static_cast<unsigned>(y) >= static_cast<unsigned>(screen.height))
        [[unlikely]] return;
    screen.pixels[y][x] = static_cast<std::uint8_t>(screen.color & 15);
}

void set_line_style(std::uint16_t mask);
void draw_rectangle(std::int16_t kind, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void clear_screen(std::int16_t area);
void set_text_position(std::int16_t row, std::int16_t column);
void write_text(const char* text);
std::int16_t set_text_color(std::int16_t c);
std::int16_t get_text_color();
void show_cursor(std::int16_t on);
