// The keyboard controls in a real window: keys typed with xdotool into a slow
// run, each effect read off a capture of the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

namespace {

using namespace std::chrono_literals;

// The number on the count line, -1 when it does not read as one.
int cycles_shown(const IndexedImage& s) {
    const std::string line = text_at(s, 20, 45, 20);
    const auto end = line.find(" cycles finished");
    if (end == std::string::npos || end == 0) return -1;
    return std::atoi(line.substr(0, end).c_str());
}

// Every field of the block holds a state, right-aligned, and it is the state
// whose colour the cell shows (with 8 states each colour means one state).
bool block_matches_picture(const IndexedImage& s, std::string* why) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const std::string f = text_at(s, y + 6, 3 * x + 9, 3);
            const int colour = pixel(s, 350 + x, 120 + y);
            if (f.substr(0, 2) != "  " || f[2] < '0' || f[2] > '7' || (3 * (f[2] - '0')) % 16 != colour) {
                *why = "field (" + std::to_string(x) + "," + std::to_string(y) + ") reads '" + f + "', cell colour " +
                       std::to_string(colour);
                return false;
            }
        }
    return true;
}

bool same_picture(const IndexedImage& a, const IndexedImage& b) {
    for (int y = 120; y < 220; ++y)
        for (int x = 350; x < 450; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}

using WindowControls = WindowTest;

TEST_F(WindowControls, HelpMatrixFreezeResumeAndQuitFromTheKeyboard) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=4", "8", "1000", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    IndexedImage s = capture_until(program, [](const IndexedImage& i) { return cycles_shown(i) >= 2; });
    ASSERT_GE(cycles_shown(s), 2) << "the run should be going";

    // F1: the five help lines in white.
    program.key("F1");
    s = capture_until(program, [](const IndexedImage& i) { return text_at(i, 18, 2, 40) == HELP_LINES[0]; });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text_at(s, 18 + i, 2, static_cast<int>(std::string(HELP_LINES[i]).size())), HELP_LINES[i]);
        EXPECT_EQ(ink_at(s, 18 + i, 2), 15);
    }

    // F3: headings at once, the block after the copy-back; then it follows the picture.
    program.key("F3");
    std::string why;
    s = capture_until(program, [&](const IndexedImage& i) { return block_matches_picture(i, &why); });
    EXPECT_EQ(text_at(s, 4, 2, 37), "Columns: 0  1  2  3  4  5  6  7  8  9");
    EXPECT_EQ(text_at(s, 5, 2, 24), "                   State");
    for (int r = 0; r < 10; ++r) EXPECT_EQ(text_at(s, r + 6, 2, 4), "Row" + std::to_string(r));
    EXPECT_TRUE(block_matches_picture(s, &why)) << why;
    EXPECT_EQ(pixel(s, 348, 118), 15) << "the frame's top left corner";

    // F5: the notice in light red, and nothing moves while frozen.
    program.key("F5");
    const std::string notice = "Cycling Frozen; press F6 to restart";
    const IndexedImage frozen =
        capture_until(program, [&](const IndexedImage& i) { return text_at(i, 2, 2, 35) == notice; });
    ASSERT_EQ(text_at(frozen, 2, 2, 35), notice);
    EXPECT_EQ(ink_at(frozen, 2, 2), 12);
    const int frozen_at = cycles_shown(frozen);
    std::this_thread::sleep_for(1500ms);  // six cycles' time at this speed
    const IndexedImage still = program.capture();
    EXPECT_EQ(still.pixels, frozen.pixels) << "the screen changed while frozen";
    // Esc is swallowed by the freeze.
    program.key("Escape");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.capture().pixels, frozen.pixels);

    // F6: the run goes on; the next cycle blanks the notice.
    program.key("F6");
    s = capture_until(program, [&](const IndexedImage& i) { return cycles_shown(i) > frozen_at; });
    EXPECT_GT(cycles_shown(s), frozen_at);
    EXPECT_FALSE(same_picture(s, frozen));
    EXPECT_EQ(text_at(s, 2, 1, 41), std::string(41, ' '));
    EXPECT_EQ(text_at(s, 18, 2, 40), HELP_LINES[0]) << "the help stays";
    s = capture_until(program, [&](const IndexedImage& i) { return block_matches_picture(i, &why); });
    EXPECT_TRUE(block_matches_picture(s, &why)) << why;

    // Esc: the program ends at once and the window goes.
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(15000), 0) << program.stderr_text();
    EXPECT_EQ(x.tool({"xdotool", "search", "--name", "^Vorlix(: .*)?$"}), "");
}

}  // namespace
