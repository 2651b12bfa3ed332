// The console's text cursor: one rule for where a character goes, what
// taking one back does, and where every display shows the cursor.
#include <gtest/gtest.h>

#include <string>

#include "machine/screen.h"
#include "testkit/fresh_platform.h"

namespace {

struct Place {
    int row, column;
};

// The character drawn in a cell: whether any pixel of it is lit.
bool lit(int row, int column) {
    for (int y = (row - 1) * screen.cell_height; y < row * screen.cell_height; ++y)
        for (int x = (column - 1) * CELL_WIDTH; x < column * CELL_WIDTH; ++x)
            if (screen.pixels[y][x] != 0) return true;
    return false;
}

}  // namespace

TEST(ScreenCursor, ShowsWhereTheNextCharacterGoes) {
    struct Case {
        const char* what;
        int height;
        Place cursor;
        Place shown;
    };
    const Case cases[] = {
        {"at the start", 480, {1, 1}, {1, 1}},
        {"within a row", 480, {7, 42}, {7, 42}},
        {"on the last column", 480, {7, 80}, {7, 80}},
        {"past the last column: the next row's start", 480, {7, 81}, {8, 1}},
        {"past the last column of the last row: its start, after the scroll", 480, {30, 81}, {30, 1}},
        {"the same in the 350-line mode", 350, {25, 81}, {25, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshPlatform platform(Adapter::vga, {}, "");
        screen_enter_graphics(c.height);
        screen.cursor_row = c.cursor.row;
        screen.cursor_column = c.cursor.column;
        const TextCell at = screen_cursor_cell();
        EXPECT_EQ(at.row, c.shown.row);
        EXPECT_EQ(at.column, c.shown.column);
        // The next character lands where the cursor was shown.
        screen_put_char('X');
        EXPECT_TRUE(lit(c.shown.row, c.shown.column));
        EXPECT_EQ(screen.cursor_row, c.shown.row);
        EXPECT_EQ(screen.cursor_column, c.shown.column + 1);
    }
}

TEST(ScreenCursor, TakingBackUndoesAPutAcrossARowsEnd) {
    FreshPlatform platform(Adapter::vga, {}, "");
    screen_enter_graphics(480);
    screen.cursor_row = 3;
    screen.cursor_column = 80;
    screen_put_char('A');  // column 80
    screen_put_char('B');  // wraps: row 4, column 1
    EXPECT_TRUE(lit(4, 1));
    screen_take_back_char();
    EXPECT_FALSE(lit(4, 1));
    EXPECT_EQ(screen.cursor_row, 4);
    EXPECT_EQ(screen.cursor_column, 1);
    screen_take_back_char();  // onto the end of the row above
    EXPECT_FALSE(lit(3, 80));
    EXPECT_EQ(screen.cursor_row, 3);
    EXPECT_EQ(screen.cursor_column, 80);
    const TextCell at = screen_cursor_cell();
    EXPECT_EQ(at.row, 3);
    EXPECT_EQ(at.column, 80);

    // On the top row's start there is nothing left to take back.
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    screen_put_char('C');
    screen.cursor_column = 1;
    screen_take_back_char();
    EXPECT_TRUE(lit(1, 1));
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_column, 1);
}
