/*
 * Reads text back from a screen of colour indices by comparing cells 8 pixels wide with the font's
 * bitmaps. Strings and rows are built from char_at one cell at a time, with '?' for a cell it
 * cannot read. The cursor is found by shape alone, as a cell lit just on its two bottom lines.
 * Rows and columns count from 1.
 */
#include "testkit/screen_text.h"

#include "generated/font_data.h"

// A height of 350 gives 25 rows of 14 lines; any other height is taken as 16-line cells, so 480
// gives 30 rows.
int cell_height_of(const IndexedImage& image) { return image.height == 350 ? 14 : 16; }

namespace {
const unsigned char* glyph(int h, int c) { return h == 16 ? font_8x16[c] : font_8x14[c]; }
}  // namespace

// Row 2, column 3 with 16-line cells starts at pixel (16, 16). The result is '\0' for a place off
// the screen, mixed colours or a shape that no printable ASCII glyph has.
char char_at(const IndexedImage& image, int row, int column) {
    const int h = cell_height_of(image);
    const int top = (row - 1) * h;
    const int left = (column - 1) * 8;
    if (row < 1 || column < 1 || column > 80 || top + h > image.height) return '\0';
    unsigned char bits[16] = {};
    int ink = -1;
    for (int r = 0; r < h; ++r) {
        for (int b = 0; b < 8; ++b) {
            const int p = pixel(image, left + b, top + r);
            if (p == 0) continue;
            if (ink == -1) ink = p;
            if (p != ink) return '\0';  // text is one colour on colour 0
            // The leftmost pixel is the high bit, as in the font: pixels 0 and 3 lit give 0x90.
            bits[r] = static_cast<unsigned char>(bits[r] | (0x80 >> b));
        }
    }
    for (int c = 32; c < 127; ++c) {
        bool same = true;
        for (int r = 0; r < h && same; ++r) same = glyph(h, c)[r] == bits[r];
        if (same) return static_cast<char>(c);
    }
    return '\0';
}

std::string text_at(const IndexedImage& image, int row, int column, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        const char c = char_at(image, row, column + i);
        s += c == '\0' ? '?' : c;
    }
    return s;
}

std::string row_text(const IndexedImage& image, int row) {
    // Only blanks are trimmed; an unreadable cell at the right edge is a '?' and keeps the row at
    // 80 characters.
    std::string s = text_at(image, row, 1, 80);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the first lit pixel's colour, or -1 for an empty cell; unlike char_at it does not check
// the place or that the colour is the only one.
int ink_at(const IndexedImage& image, int row, int column) {
    const int h = cell_height_of(image);
    for (int r = 0; r < h; ++r)
        for (int b = 0; b < 8; ++b) {
            const int p = pixel(image, (column - 1) * 8 + b, (row - 1) * h + r);
            if (p != 0) return p;
        }
    return -1;
}

namespace {

// A cell lit only on its two bottom lines, whole and in one colour.
bool is_cursor_cell(const IndexedImage& image, int row, int column) {
    const int h = cell_height_of(image);
    const int top = (row - 1) * h;
    const int left = (column - 1) * 8;
    const int ink = pixel(image, left, top + h - 1);
    if (ink == 0) return false;
    for (int r = 0; r < h; ++r)
        for (int b = 0; b < 8; ++b)
            if (pixel(image, left + b, top + r) != (r >= h - 2 ? ink : 0)) return false;
    return true;
}

}  // namespace

IndexedImage without_cursor(const IndexedImage& image) {
    IndexedImage out = image;
    // Row 0 means no cursor was found, as real rows start at 1.
    const CellPlace at = cursor_cell(image);
    if (at.row == 0) return out;
    const int h = cell_height_of(image);
    for (int r = h - 2; r < h; ++r)
        for (int b = 0; b < 8; ++b)
            out.pixels[static_cast<std::size_t>((at.row - 1) * h + r) * image.width + (at.column - 1) * 8 + b] = 0;
    return out;
}

// Returns the first match from the top left; a screen that is not 80 cells of 8 pixels wide is not
// searched.
CellPlace cursor_cell(const IndexedImage& image) {
    if (image.width != 640) return {};
    const int rows = image.height / cell_height_of(image);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= 80; ++column)
            if (is_cursor_cell(image, row, column)) return {row, column};
    return {};
}
