// The window comes up at the largest scale that fits, and shows the title
// line and the start pattern; Esc ends the program.
#include <gtest/gtest.h>

#include "testkit/program_texts.h"
#include "testkit/screen_text.h"
#include "testkit/window_test.h"
#include "testkit/xvfb.h"

using WindowSmoke = WindowTest;

TEST_F(WindowSmoke, ShowsTitleAndPatternScaled) {
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=1", "8", "100", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const Geometry g = program.geometry();
    EXPECT_EQ(g.width, 1280);  // the largest scale that fits 1280x1024 is 2
    EXPECT_EQ(g.height, 960);
    // 7 of 8 states are drawn in a colour other than 0.
    const auto lit_cells = [](const IndexedImage& s) {
        int lit = 0;
        for (int y = 120; y < 220; ++y)
            for (int x = 350; x < 450; ++x) lit += pixel(s, x, y) != 0;
        return lit;
    };
    const IndexedImage screen = capture_until(program, [&](const IndexedImage& s) {
        return s.height == 480 && row_text(s, 1) == title(8, 100, 100) && lit_cells(s) > 7000;
    });
    ASSERT_EQ(screen.height, 480);
    EXPECT_EQ(row_text(screen, 1), title(8, 100, 100));
    EXPECT_GT(lit_cells(screen), 7000);
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(5000), 0);
}
