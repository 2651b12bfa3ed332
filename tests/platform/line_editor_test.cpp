// The console line editor on the headless screen, with the bytes of its
// input typed into it as keys are in the window: echo, Backspace (over a
// wrapped line, never past the line's start), Enter, and Ctrl+D or Ctrl+Z at
// the start of a line for the end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/fresh_platform.h"
#include "machine/capture.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "machine/key_codes.h"
#include "machine/key_queue.h"
#include "platform/line_editor.h"
#include "run/entry.h"
#include "run/shared_state.h"
#include "testkit/program_texts.h"
#include "testkit/screen_text.h"

namespace {

struct Dialogue {
    std::vector<SnapshotDisplay::Snapshot> waits;  // the screen each time a line was asked for
    int states = 0, cycles = 0, size = 0;
};

Dialogue answer(const std::string& input) {
    FreshPlatform platform(Adapter::vga, {}, input);
    SnapshotDisplay snapshots(platform.headless());
    display = &snapshots;
    select_display();
    read_parameters({});
    return {snapshots.waits, num_states, num_cycles, grid_size};
}

// The low 16 bits of a run of decimal digits, as read_integer keeps them.
int low16(const std::string& digits) {
    unsigned v = 0;
    for (const char d : digits) v = (v * 10 + static_cast<unsigned>(d - '0')) % 65536;
    return static_cast<int>(v >= 32768 ? static_cast<int>(v) - 65536 : static_cast<int>(v));
}

}  // namespace

TEST(LineEditor, TypedInputEditsTheAnswerAsTheWindowDoes) {
    const std::string ones(25, '1');  // with the prompt, the last of them stands in column 80
    struct Case {
        const char* name;
        std::string input;
        std::size_t waits;
        int states, cycles, size;
        std::string row5;  // the prompt's row once the first answer is handed over
    };
    const Case cases[] = {
        {"backspace_takes_the_last_back", "129\b\n7\n9\n", 3, 12, 7, 9, PROMPT_STATES + "12"},
        {"backspace_on_an_empty_line_is_refused", "\b\b\b8\n7\n9\n", 3, 8, 7, 9, PROMPT_STATES + "8"},
        {"backspace_stops_at_the_line_start", "5\b\b\b6\n7\n9\n", 3, 6, 7, 9, PROMPT_STATES + "6"},
        // The 26th digit wraps to row 6; two Backspaces take it and the one in column 80 back.
        {"backspace_over_a_wrapped_line", ones + "2\b\b\n7\n9\n", 3, low16(std::string(24, '1')), 7, 9,
         PROMPT_STATES + std::string(24, '1')},
        {"ctrl_z_at_the_start_ends_the_input", "\x1a" "8\n7\n9\n", 1, 0, 0, 0, PROMPT_STATES},
        {"ctrl_d_at_the_start_of_the_second_line", "8\n\x04" "7\n9\n", 2, 8, 0, 0, PROMPT_STATES + "8"},
        {"ctrl_d_once_backspace_emptied_the_line", "5\b\x04" "7\n9\n", 1, 0, 0, 0, PROMPT_STATES},
        {"ctrl_z_within_a_line_does_nothing", "8\x1a\n7\n9\x04\n", 3, 8, 7, 9, PROMPT_STATES + "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dialogue d = answer(c.input);
        EXPECT_EQ(d.waits.size(), c.waits);
        EXPECT_EQ(d.states, c.states);
        EXPECT_EQ(d.cycles, c.cycles);
        EXPECT_EQ(d.size, c.size);
        ASSERT_GE(d.waits.size(), 1u);
        // What the next line's wait shows, or the end of input's.
        const IndexedImage& after = d.waits.size() > 1 ? d.waits[1].image : d.waits[0].image;
        if (d.waits.size() > 1) {
            EXPECT_EQ(row_text(after, 5), c.row5);
            EXPECT_EQ(text_at(after, 6, 1, static_cast<int>(PROMPT_CYCLES.size())), PROMPT_CYCLES)
                << "the next prompt on the row after the answer";
        } else {
            EXPECT_EQ(text_at(after, 5, 1, static_cast<int>(PROMPT_STATES.size())), c.row5);
        }
    }
}

// A line that wrapped up off the top of the screen: Backspace takes its
// characters back row by row up to column 1 of the top row. The one before
// that has scrolled away; it leaves the line, but the cursor stays, and what
// is typed next shows there.
TEST(LineEditor, BackspaceAtTheTopRowsFirstColumnStaysThere) {
    const int rows = 30;
    const std::string typed = std::string(rows * 80 + 80, 'a');  // one row more than the screen: it scrolls
    const std::string erased(rows * 80 + 1, '\b');
    FreshPlatform platform(Adapter::vga, {}, typed + erased + "z\n");
    ASSERT_NE(set_video_mode(18), 0);
    char line[4096];
    const int length = display->read_console_line(line, sizeof line);
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)), std::string(79, 'a') + "z\n");
    const IndexedImage shown = screen_image();
    EXPECT_EQ(row_text(shown, 1), "z");
    for (int row = 2; row <= rows; ++row) EXPECT_EQ(row_text(shown, row), "") << "row " << row;
    EXPECT_EQ(screen.cursor_row, 2);
    EXPECT_EQ(screen.cursor_column, 1);
}

// The window and the page hand the editor key words, not bytes: the
// character half decides, and keys without one type nothing.
TEST(LineEditor, KeyPressesOfAKeyboardEditTheLineAsTypedBytesDo) {
    constexpr KeyCode ENTER = 0x1C0D, BACKSPACE = 0x0E08, CTRL_D = 0x2004, CTRL_Z = 0x2C1A;
    constexpr KeyCode EIGHT = 0x0938, PAD_EIGHT = 0x4838, ARROW_UP = 0x4800, CTRL_ENTER = 0x1C0A;
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        bool done;
        int length;  // 0 at the end of input
        std::string line;
    };
    const Case cases[] = {
        {"enter_hands_the_line_over", {EIGHT, PAD_EIGHT, ENTER}, true, 3, "88\n"},
        {"backspace_takes_the_last_back", {EIGHT, PAD_EIGHT, BACKSPACE, ENTER}, true, 2, "8\n"},
        {"ctrl_d_at_the_start_ends_the_input", {CTRL_D, EIGHT, ENTER}, true, 0, ""},
        {"ctrl_z_at_the_start_ends_the_input", {CTRL_Z, EIGHT, ENTER}, true, 0, ""},
        {"ctrl_z_within_a_line_does_nothing", {EIGHT, CTRL_Z, ENTER}, true, 2, "8\n"},
        {"keys_without_a_character_type_nothing", {KEY_F1, ARROW_UP, KEY_ESC, CTRL_ENTER, EIGHT}, false, 1, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPlatform platform(Adapter::vga, {}, "");
        ASSERT_NE(set_video_mode(18), 0);
        char buffer[16] = {};
        line_editor_begin(buffer, sizeof buffer);
        for (const KeyCode key : c.keys) line_editor_key(key);
        EXPECT_EQ(line_editor_done(), c.done);
        if (c.done) {
            EXPECT_EQ(line_editor_length(), c.length);
            EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(line_editor_length())), c.line);
            EXPECT_EQ(run_stand.typed_length, 0);  // nothing typed and not handed over
        } else {
            // The line typed so far, as the capture point carries it.
            ASSERT_EQ(run_stand.typed_length, c.length);
            EXPECT_EQ(std::string(run_stand.typed, static_cast<std::size_t>(c.length)), c.line);
        }
    }
}

// A display's key presses go to the line while one is read, never to the
// key queue; between lines they go to the queue.
TEST(LineEditorKeys, APressGoesToTheLineWhileOneIsReadElseToTheQueue) {
    constexpr KeyCode EIGHT = 0x0938, ENTER = 0x1C0D;
    FreshPlatform platform(Adapter::vga, {}, "");
    ASSERT_NE(set_video_mode(18), 0);
    key_pressed(KEY_F1);  // no line is read yet
    EXPECT_EQ(key_queue.count, 1);
    char buffer[16] = {};
    line_editor_begin(buffer, sizeof buffer);
    for (const KeyCode key : {EIGHT, KEY_F3, ENTER}) key_pressed(key);
    EXPECT_TRUE(line_editor_done());
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(line_editor_length())), "8\n");
    EXPECT_EQ(key_queue.count, 1) << "a key of the line reached the queue";
    key_pressed(EIGHT);  // after the Enter: for what reads next
    ASSERT_EQ(key_queue.count, 2);
    EXPECT_EQ(key_queue_pop(), KEY_F1);
    EXPECT_EQ(key_queue_pop(), EIGHT);
}
