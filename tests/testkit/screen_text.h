// Reads text back off a screen image by matching character cells against
// the compiled-in font, whatever their colour.
#pragma once

#include <cstdint>
#include <string>

#include "machine/screen_image.h"

// Cell height from the image: 16 for 480 lines, 14 for 350.
int cell_height_of(const IndexedImage& image);

// The character in (row, column), 1-based; '\0' when the cell matches no glyph
// (part of the picture, say). A cell of colour 0 only reads as ' '.
char char_at(const IndexedImage& image, int row, int column);

// Characters of columns [column, column + length) of a row.
std::string text_at(const IndexedImage& image, int row, int column, int length);

// A whole row, trailing blanks removed.
std::string row_text(const IndexedImage& image, int row);

// The colour of the first lit pixel of a cell; -1 when it has none.
int ink_at(const IndexedImage& image, int row, int column);

inline std::uint8_t pixel(const IndexedImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

// The screen as the program holds it, without the window's blinking text
// cursor: a cell lit only on its two bottom lines, whole and in one colour,
// is blank. (The window draws the underscore over the picture while a
// console line is read; it is never part of the screen.)
IndexedImage without_cursor(const IndexedImage& image);

// Where the text cursor's underscore shows, 1-based; {0, 0} when none does.
struct CellPlace {
    int row = 0, column = 0;
};
CellPlace cursor_cell(const IndexedImage& image);
