// The readouts and the key step called directly on a headless screen, for what
// a whole run cannot show: the drawing colour, the queue, fields no run reaches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "display/headless_display.h"
#include "app/run_start.h"
#include "machine/screen_image.h"
#include "readouts/help_panel.h"
#include "readouts/state_matrix.h"
#include "run/entry.h"
#include "run/keyboard_controls.h"
#include "run/shared_state.h"
#include "testkit/fresh_platform.h"
#include "testkit/screen_text.h"

namespace {

// googletest builds a new object of this fixture for every test, so platform_ exists before SetUp
// selects the display and is destroyed only after TearDown has set the video mode. The tests call
// the functions directly and read the effects back from the screen image and the globals.
class ControlsDirect : public ::testing::Test {
protected:
    void SetUp() override { select_display(); }
    void TearDown() override { set_video_mode(-1); }
    // Something in every pixel of the area the readouts use, so that a stray
    // write or a blank shows.
    static void fill_with_pattern() {
        // The values run from 1 to 15 and never reach 0, so a pixel blanked to 0 always differs
        // from the pattern.
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) screen.pixels[y][x] = static_cast<std::uint8_t>(1 + (x + y) % 15);
    }

private:
    FreshPlatform platform_{nullptr};
};

TEST_F(ControlsDirect, FrameWithMatrixOffDrawsAndWritesNothing) {
    fill_with_pattern();
    set_color(6);
    set_text_color(11);
    const IndexedImage before = screen_image();
    matrix_on = 0;
    draw_matrix_frame();
    EXPECT_EQ(screen_image().pixels, before.pixels);
    EXPECT_EQ(get_color(), 6);
    EXPECT_EQ(get_text_color(), 11);
}

TEST_F(ControlsDirect, FramePutsTheDrawingColourBackAndHeadsInTheTextColour) {
    // The frame's own lines are drawn in 15 and 0, so those two could be left in force by
    // accident; 5 shows a real restore. The text colour 10 is none of the three, so headings in 10
    // cannot have taken the drawing colour.
    for (const std::int16_t colour : {0, 5, 15}) {
        set_color(colour);
        set_text_color(10);
        matrix_on = 1;
        draw_matrix_frame();
        EXPECT_EQ(get_color(), colour);
        EXPECT_EQ(get_text_color(), 10);
        EXPECT_EQ(ink_at(screen_image(), 4, 2), 10);
        EXPECT_EQ(ink_at(screen_image(), 15, 2), 10);
    }
}

TEST_F(ControlsDirect, FrameLeavesTheValuesAndTheInsideOfTheRectangles) {
    matrix_on = 1;
    fill_with_pattern();  // the picture under and about the frame
    // Field (x, y) starts at row y + 6, column 3x + 9, so (0, 0) is at row 6, column 9 and (9, 9)
    // at row 15, column 36. Both are printed before the frame, which would damage them if it
    // strayed.
    print_matrix_value(0, 0, 5);
    print_matrix_value(9, 9, 123);
    const IndexedImage before = screen_image();
    draw_matrix_frame();
    const IndexedImage after = screen_image();
    EXPECT_EQ(text_at(after, 6, 9, 3), "  5");
    EXPECT_EQ(text_at(after, 15, 36, 3), "123");
    // Inside the inner rectangle and outside the outer one the picture is as it was.
    for (int y = 100; y < 160; ++y)
        for (int x = 340; x < 380; ++x) {
            // The outer rectangle runs from (348, 118) to (362, 132) and the inner one lies a
            // pixel further in, which leaves x 350 to 360 and y 120 to 130 untouched.
            const bool outer = (x >= 348 && x <= 362 && (y == 118 || y == 132)) || ((x == 348 || x == 362) && y >= 118 && y <= 132);
            const bool inner = (x >= 349 && x <= 361 && (y == 119 || y == 131)) || ((x == 349 || x == 361) && y >= 119 && y <= 131);
            if (outer) EXPECT_EQ(pixel(after, x, y), 15) << x << "," << y;
            else if (inner) EXPECT_EQ(pixel(after, x, y), 0) << x << "," << y;
            else EXPECT_EQ(pixel(after, x, y), pixel(before, x, y)) << x << "," << y;
        }
}

struct FieldCase {
    std::int16_t x, y, state;
    const char* shown;
};

TEST_F(ControlsDirect, ValueFieldsAreThreeColumnsAndNeverSpill) {
    const FieldCase cases[] = {
        {0, 0, 7, "  7"},    {1, 0, 0, "  0"},     {2, 3, 42, " 42"},    {9, 9, 999, "999"},
        {4, 4, 1000, "***"}, {8, 1, 4321, "***"},  {5, 7, 32767, "***"}, {3, 9, 100, "100"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.state);
        // Neighbouring fields stand three columns apart with no gap, so a wider value would run
        // into the next one. For x 2, y 3 the field is row 9, columns 15 to 17, with marks in
        // columns 14 and 18.
        const int row = c.y + 6, column = 3 * c.x + 9;
        // Marks in the columns on either side: a wider value would cover one.
        set_text_position(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column - 1));
        write_text("#");
        set_text_position(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column + 3));
        write_text("#");
        set_color(4);
        set_text_color(13);
        print_matrix_value(c.x, c.y, c.state);
        const IndexedImage image = screen_image();
        EXPECT_EQ(text_at(image, row, column - 1, 5), std::string("#") + c.shown + "#");
        // Values are right-justified, so the last column has ink in every case, while the first
        // may be blank.
        EXPECT_EQ(ink_at(image, row, column + 2), 13);
        EXPECT_EQ(get_color(), 4);
        EXPECT_EQ(get_text_color(), 13);
    }
}

TEST_F(ControlsDirect, HelpLinesInTheTextColourAndBlanksCoverThemWhole) {
    // The longest lines have 41 characters and fill columns 2 to 42, which is why the blanking has
    // to be 41 wide.
    const char* const lines[5] = {
        "A cell increments its state (color) when", "the state of any side-adjoining cell (not",
        "a corner-adjoining cell) is one greater",  "than its own state.  Matrix shows the ",
        "states (colors) of the upper left corner.",
    };
    fill_with_pattern();
    set_text_color(14);
    show_help();
    IndexedImage image = screen_image();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text_at(image, 18 + i, 2, static_cast<int>(std::string(lines[i]).size())), lines[i]);
        EXPECT_EQ(ink_at(image, 18 + i, 2), 14);
    }
    show_help();
    EXPECT_EQ(screen_image().pixels, image.pixels) << "writing the panel again changes nothing";
    hide_help();
    image = screen_image();
    // Columns 2 to 42 are blank; column 1 and column 43 keep what they had.
    for (int row = 18; row <= 22; ++row) {
        EXPECT_EQ(text_at(image, row, 2, 41), std::string(41, ' ')) << row;
        // Text rows count from 1 and are 16 pixels high, so row 18 starts at y 272. Column 43
        // starts at x 336, where the pattern holds 1 + 608 % 15 = 9.
        const int top = (row - 1) * 16;
        EXPECT_EQ(pixel(image, 0, top), 1 + (0 + top) % 15);
        EXPECT_EQ(pixel(image, 42 * 8, top), 1 + (42 * 8 + top) % 15);
    }
}

// check_keyboard on one waiting press: what it returns and what it leaves.
struct KeyCase {
    const char* name;
    KeyCode code;
    bool ends_run;
    // Presses still queued after the call: a key that ends the run stays in the queue, the others
    // are removed.
    int left_waiting;
    std::int16_t matrix_on_after;
};

TEST_F(ControlsDirect, EachKeyOfTheTableOnItsOwn) {
    const KeyCase cases[] = {
        {"Esc", KEY_ESC, true, 1, 0}, {"F10", KEY_F10, true, 1, 0}, {"F1", KEY_F1, false, 0, 0},
        {"F2", KEY_F2, false, 0, 0},  {"F3", KEY_F3, false, 0, 1},  {"F4", KEY_F4, false, 0, 0},
        {"F6", KEY_F6, false, 0, 0},  {"a", 0x1E61, false, 0, 0},   {"F9", 0x4300, false, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The globals outlive an iteration, so each case sets them again. last_key is not assigned
        // here: F1 follows F10 and still expects 0, so a code left from the case before would
        // fail.
        key_queue_clear();
        matrix_on = 0;
        matrix_cycle = 0;
        // Not 0, so that F3 copying cycle_count to matrix_cycle can be told from matrix_cycle
        // staying as it was.
        cycle_count = 4;
        ASSERT_TRUE(key_queue_push(c.code));
        EXPECT_EQ(check_keyboard(), c.ends_run);
        EXPECT_EQ(key_queue.count, c.left_waiting);
        if (c.left_waiting > 0) {
            EXPECT_EQ(key_queue_front(), c.code) << "the shut-down takes this press";
        }
        EXPECT_EQ(last_key, c.ends_run ? c.code : 0);
        EXPECT_EQ(matrix_on, c.matrix_on_after);
        EXPECT_EQ(matrix_cycle, c.code == KEY_F3 ? 4 : 0);
    }
}

TEST_F(ControlsDirect, NoKeyWaitingChangesNothing) {
    const IndexedImage before = screen_image();
    // The state an F3 press leaves: the matrix on and matrix_cycle equal to cycle_count.
    matrix_on = 1;
    matrix_cycle = cycle_count = 2;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(check_keyboard());
    EXPECT_EQ(last_key, 0);
    EXPECT_EQ(screen_image().pixels, before.pixels) << "no frame without a press";
}

}  // namespace
