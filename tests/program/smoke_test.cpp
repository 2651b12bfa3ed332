/*
 * Runs the program end to end without a display, checking one normal start by its screen text and
 * one refused start by its exit status and output.
 */
#include <gtest/gtest.h>

#include "testkit/headless_run.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

// A wrong height stops the test before any text is read from the screen.
TEST(Smoke, CommandLineRunShowsTitleLine) {
    const auto run = run_headless({"8", "3", "20"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.screen.height, 480);
    EXPECT_EQ(row_text(run.screen, 1), "The Vorlix Automaton (Lumenal, Aug 89): states=8, cycles=3, size=20");
}

// The output must match whole, so even one extra line fails.
TEST(Smoke, BinaryWithoutAdapterSaysSo) {
    const auto r = run_vorlix({"--video=headless", "--adapter=none", "8", "10", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Program requires EGA or VGA 16 color display\n");
}
