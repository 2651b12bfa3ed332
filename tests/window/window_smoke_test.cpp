#include <gtest/gtest.h>

#include "testkit/screen_text.h"
#include "testkit/xvfb.h"

#include <chrono>
#include <thread>

TEST(WindowSmoke, ShowsTitleAndPatternScaled) {
    if (!window_tests_possible()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    Xvfb x;
    ASSERT_TRUE(x.ok());
    WindowProgram program(x, {"--speed=1", "8", "100", "100"});
    ASSERT_FALSE(program.wait_for_window().empty()) << program.stderr_text();
    const Geometry g = program.geometry();
    EXPECT_EQ(g.width, 1280);  // the largest scale that fits 1280x1024 is 2
    EXPECT_EQ(g.height, 960);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const IndexedImage screen = program.capture();
    ASSERT_EQ(screen.height, 480);
    EXPECT_EQ(row_text(screen, 1), "The Vorlix Automaton (Lumenal, Aug 89): states=8, cycles=100, size=100");
    int lit = 0;
    for (int y = 120; y < 220; ++y)
        for (int x = 350; x < 450; ++x) lit += pixel(screen, x, y) != 0;
    EXPECT_GT(lit, 7000);  // 7 of 8 states are drawn in a colour other than 0
    program.key("Escape");
    EXPECT_EQ(program.wait_exit(5000), 0);
}
