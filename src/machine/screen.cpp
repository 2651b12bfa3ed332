#include "machine/screen.h"

#include <array>
#include <cstring>

#include "generated/font_data.h"

Screen screen;

void screen_enter_graphics(int height) {
    std::memset(screen.pixels, 0, sizeof screen.pixels);
    screen.graphics = true;
    screen.height = height;
    screen.cell_height = height == 480 ? 16 : 14;
    screen.text_rows = height / screen.cell_height;
    screen.color = 15;
    screen.text_color = 15;
    screen.line_style = 0xFFFF;
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    screen.cursor_shown = false;
    screen.dirty = true;
}

void screen_leave_graphics() {
    screen.graphics = false;
    screen.height = 0;
    screen.dirty = true;
}

const unsigned char* screen_glyph(unsigned char c) {
    return screen.cell_height == 16 ? font_8x16[c] : font_8x14[c];
}

namespace {

// The eight pixels of each glyph row as they lie in memory, 0xFF where its
// bit is set (the highest bit leftmost), to be masked with the ink: one store
// a row. Byte b of a mask is its pixel b whatever the processor's byte order.
std::array<std::uint64_t, 256> glyph_row_masks() {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::uint8_t row[CELL_WIDTH];
        for (int b = 0; b < CELL_WIDTH; ++b) row[b] = (bits & (0x80 >> b)) ? 0xFF : 0;
        std::memcpy(&masks[static_cast<std::size_t>(bits)], row, sizeof row);
    }
    return masks;
}
const std::array<std::uint64_t, 256> GLYPH_ROW_MASKS = glyph_row_masks();

}  // namespace

namespace {

// Characters [first, end) of text into the cells of a row from cell (0-based)
// `first`; Height glyph rows each, the loop over them unrolled.
template <int Height>
void paint_cells(int row, const char* text, int first, int end, const unsigned char (*face)[Height]) {
    const std::uint64_t ink = 0x0101010101010101u * static_cast<std::uint8_t>(screen.text_color & 15);
    std::uint8_t* top = &screen.pixels[(row - 1) * Height][0];
    for (int i = first; i < end; ++i) {
        const unsigned char* glyph = face[static_cast<unsigned char>(text[i - first])];
        std::uint8_t* cell = top + i * CELL_WIDTH;
        for (int r = 0; r < Height; ++r) {
            const std::uint64_t line = GLYPH_ROW_MASKS[glyph[r]] & ink;
            std::memcpy(cell + r * SCREEN_WIDTH, &line, sizeof line);
        }
    }
}

}  // namespace

void screen_paint_text(int row, int column, const char* text, int length) {
    if (!screen.graphics || row < 1 || row > screen.text_rows) return;
    // Cells left of column 1 or right of the last are not painted.
    const int skip = column < 1 ? 1 - column : 0;
    if (skip >= length) return;
    const int first = column - 1 + skip;
    const int end = column - 1 + length < TEXT_COLUMNS ? column - 1 + length : TEXT_COLUMNS;
    if (first >= end) return;
    if (screen.cell_height == 16) paint_cells<16>(row, text + skip, first, end, font_8x16);
    else paint_cells<14>(row, text + skip, first, end, font_8x14);
    screen.dirty = true;
}

void screen_paint_char(int row, int column, unsigned char c) {
    const char text = static_cast<char>(c);
    screen_paint_text(row, column, &text, 1);
}

void screen_scroll_text() {
    if (!screen.graphics) return;
    const int h = screen.cell_height;
    std::memmove(&screen.pixels[0][0], &screen.pixels[h][0], static_cast<std::size_t>(screen.height - h) * SCREEN_WIDTH);
    std::memset(&screen.pixels[screen.height - h][0], 0, static_cast<std::size_t>(h) * SCREEN_WIDTH);
    screen.dirty = true;
}

namespace {

void next_row() {
    screen.cursor_column = 1;
    if (screen.cursor_row >= screen.text_rows) {
        screen_scroll_text();
        screen.cursor_row = screen.text_rows;
    } else {
        ++screen.cursor_row;
    }
}

}  // namespace

void screen_put_char(unsigned char c) {
    if (c == '\n') {
        next_row();
        return;
    }
    if (screen.cursor_column > TEXT_COLUMNS) next_row();
    screen_paint_char(screen.cursor_row, screen.cursor_column, c);
    ++screen.cursor_column;
}

void screen_take_back_char() {
    int row = screen.cursor_row;
    int column = screen.cursor_column - 1;
    if (column < 1) {
        if (row <= 1) return;
        --row;
        column = TEXT_COLUMNS;
    }
    screen_paint_char(row, column, ' ');
    screen.cursor_row = row;
    screen.cursor_column = column;
}

TextCell screen_cursor_cell() {
    if (screen.cursor_column > TEXT_COLUMNS) return {screen.cursor_row < screen.text_rows ? screen.cursor_row + 1 : screen.text_rows, 1};
    return {screen.cursor_row, screen.cursor_column};
}
