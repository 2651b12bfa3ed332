// The overlays of explore mode, drawn over the view in the console font:
// the status line at the bottom left, and the key help (F1) in the middle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

constexpr int OVERLAY_CHAR_WIDTH = 8;
constexpr int OVERLAY_CHAR_HEIGHT = 16;

// The 16 rows of a character's glyph, the leftmost pixel in the high bit.
const unsigned char* overlay_glyph(unsigned char c);

// Text with its box (a pixel of paper round it), clipped to the view.
template <class Pixel>
void draw_overlay_text(Pixel* out, std::ptrdiff_t stride, int width, int height, int x, int y, const std::string& text,
                       Pixel ink, Pixel paper) {
    const int w = static_cast<int>(text.size()) * OVERLAY_CHAR_WIDTH + 2;
    for (int py = y - 1; py < y + OVERLAY_CHAR_HEIGHT + 1; ++py) {
        if (py < 0 || py >= height) continue;
        Pixel* line = out + py * stride;
        for (int px = x - 1; px < x - 1 + w; ++px) {
            if (px < 0 || px >= width) continue;
            const int gx = px - x, gy = py - y;
            bool on = false;
            if (gx >= 0 && gy >= 0 && gy < OVERLAY_CHAR_HEIGHT && gx < static_cast<int>(text.size()) * OVERLAY_CHAR_WIDTH) {
                const unsigned char* glyph = overlay_glyph(static_cast<unsigned char>(text[static_cast<std::size_t>(gx / OVERLAY_CHAR_WIDTH)]));
                on = (glyph[gy] >> (7 - gx % OVERLAY_CHAR_WIDTH)) & 1;
            }
            line[px] = on ? ink : paper;
        }
    }
}

// The status line, one text row above the bottom of the view.
template <class Pixel>
void draw_status_line(Pixel* out, std::ptrdiff_t stride, int width, int height, const std::string& line, Pixel ink,
                      Pixel paper) {
    draw_overlay_text(out, stride, width, height, 4, height - OVERLAY_CHAR_HEIGHT - 4, line, ink, paper);
}

// Lines of text in a box in the middle of the view.
template <class Pixel>
void draw_overlay_box(Pixel* out, std::ptrdiff_t stride, int width, int height, const char* const* lines, int count,
                      Pixel ink, Pixel paper) {
    std::size_t longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, std::string(lines[i]).size());
    const int w = static_cast<int>(longest + 2) * OVERLAY_CHAR_WIDTH;
    const int h = (count + 2) * OVERLAY_CHAR_HEIGHT;
    const int x = std::max(0, (width - w) / 2) + OVERLAY_CHAR_WIDTH;
    const int y = std::max(0, (height - h) / 2) + OVERLAY_CHAR_HEIGHT;
    const std::string blank(longest + 2, ' ');
    for (int i = -1; i <= count; ++i) {
        std::string text = (i < 0 || i == count) ? blank : " " + std::string(lines[i]);
        text.resize(blank.size(), ' ');
        draw_overlay_text(out, stride, width, height, x - OVERLAY_CHAR_WIDTH, y + i * OVERLAY_CHAR_HEIGHT, text, ink, paper);
    }
}
