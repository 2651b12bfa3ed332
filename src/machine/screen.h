// The in-memory screen that every display shows: colour indices plus the
// drawing state the graphics services keep. Only the window turns it into RGB.
#pragma once

#include <cstdint>

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_MAX_HEIGHT = 480;
constexpr int TEXT_COLUMNS = 80;
constexpr int CELL_WIDTH = 8;

// The graphics modes, by their BIOS numbers, and the screen's lines in each.
constexpr int VIDEO_MODE_VGA = 18;  // 640 x 480, 16 colours
constexpr int VIDEO_MODE_EGA = 16;  // 640 x 350, 16 colours
// A mode's lines; 0 for a mode the program has none of.
constexpr int video_mode_height(int mode) { return mode == VIDEO_MODE_VGA ? 480 : mode == VIDEO_MODE_EGA ? 350 : 0; }
// The mode of a screen of that many lines; 0 for none.
constexpr int video_mode_of_height(int height) {
    return height == 480 ? VIDEO_MODE_VGA : height == 350 ? VIDEO_MODE_EGA : 0;
}

struct Screen {
    std::uint8_t pixels[SCREEN_MAX_HEIGHT][SCREEN_WIDTH];
    bool graphics;          // false: the mode of the start (text console), nothing to show
    int height;             // 480 or 350 while graphics is true
    int cell_height;        // 16 or 14
    int text_rows;          // 30 or 25
    std::int16_t color;     // drawing colour
    std::int16_t text_color;
    std::uint16_t line_style;
    int cursor_row;         // 1-based; may stand past the last column after writing (screen_put_char)
    int cursor_column;
    bool cursor_shown;
    bool dirty;             // text, a clear or a rectangle changed it since it was last shown (set_pixel does not mark)
};

extern Screen screen;

// Puts the screen into a graphics mode of the given height (480 or 350), all colour 0.
void screen_enter_graphics(int height);
void screen_leave_graphics();

// Paints one character cell whole: glyph in the text colour, the rest colour 0.
void screen_paint_char(int row, int column, unsigned char c);
// The same for `length` characters from cell (row, column) rightwards; cells
// outside the screen are left out.
void screen_paint_text(int row, int column, const char* text, int length);

// Moves every pixel up one text row and clears the last one (console scrolling).
void screen_scroll_text();

// The console's text cursor, one rule for writing, taking back and showing.
// A character goes at the cursor, which then stands after it: past the last
// column at a row's end, so that the next character begins the next row
// (the last row scrolls up first). '\n' goes to the next row's start.
void screen_put_char(unsigned char c);
// Takes the character before the cursor back off the screen: at a row's
// start the last of the row above; on the top row it has scrolled away, and
// nothing changes.
void screen_take_back_char();

// Where the cursor shows: the cell the next character goes to.
struct TextCell {
    int row, column;  // from 1
};
TextCell screen_cursor_cell();

// The glyph rows of character c in the face of the current mode.
const unsigned char* screen_glyph(unsigned char c);
