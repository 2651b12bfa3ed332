// The random start pattern: which state each cell gets, where and in which
// colour it is drawn, and what stays untouched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/fresh_platform.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "output/png/png_file.h"
#include "run/shared_state.h"
#include "testkit/program_texts.h"
#include "testkit/golden.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"
#include "testkit/subprocess.h"

namespace {

// The generator as documented, to check the program's fill against.
struct Generator {
    std::uint32_t state = 1;
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

int colour_of(int state) { return ((3 * state) % 16 + 16) % 16; }

}  // namespace

TEST(InitialPattern, FirstCellsOfEightStates) {
    for (const char* adapter : {"--adapter=vga", "--adapter=ega"}) {
        SCOPED_TRACE(adapter);
        const HeadlessRun run = run_headless({adapter, "8", "1", "100"});
        ASSERT_EQ(run.status, 0);
        const bool ega = std::string(adapter) == "--adapter=ega";
        ASSERT_EQ(run.screen.height, ega ? 350 : 480);
        const int top = ega ? 40 : 120;
        EXPECT_EQ(y_offset, ega ? 0 : 80);
        // 41, 18467, 6334, 26500 give the states 1, 3, 6, 4.
        const int states[] = {1, 3, 6, 4};
        const int colours[] = {3, 9, 2, 12};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(current_grid[x][0], states[x]) << "cell " << x;
            EXPECT_EQ(pixel(run.screen, 350 + x, top), colours[x]) << "cell " << x;
        }
        EXPECT_EQ(pixel(run.screen, 349, top), 0);
        EXPECT_EQ(pixel(run.screen, 350, top - 1), 0);
        // The title line in the face of the mode: 8 x 14 on the 350-line screen.
        EXPECT_EQ(row_text(run.screen, 1), title(8, 1, 100));
    }
}

TEST(InitialPattern, EveryCellFollowsTheGeneratorAndNothingElseIsDrawn) {
    struct Case {
        std::vector<std::string> words;
        int states_shown;
        int size_shown;
        int divisor;  // what the states are taken modulo
        int used;     // side of the used square
        bool ega = false;
    };
    const Case cases[] = {
        {{"8", "1", "100"}, 8, 100, 8, 100},
        {{"8", "1", "250"}, 8, 200, 8, 200},
        {{"8", "1", "200"}, 8, 200, 8, 200},
        {{"20", "1", "120"}, 20, 120, 20, 120},
        {{"8", "1", "1"}, 8, 1, 8, 1},
        {{"8", "1", "0"}, 8, 0, 8, 0},
        {{"8", "1", "-5"}, 8, -5, 8, 0},
        // A negative number of states gives the pattern of its magnitude.
        {{"-8", "1", "60"}, -8, 60, 8, 60},
        {{"-32768", "1", "40"}, -32768, 40, 32768, 40},
        // One state: all black. No states at all acts the same instead of dividing by zero.
        {{"1", "1", "50"}, 1, 50, 1, 50},
        {{"0", "1", "50"}, 0, 50, 1, 50},
        // Big states: the colour is (3 x state) mod 16, taken without overflow.
        {{"30000", "1", "64"}, 30000, 64, 30000, 64},
        {{"--adapter=ega", "8", "1", "200"}, 8, 200, 8, 200, true},
    };
    for (const auto& c : cases) {
        std::string words;
        for (const auto& w : c.words) words += w + " ";
        SCOPED_TRACE(words);
        const HeadlessRun run = run_headless(c.words);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.screen.height, c.ega ? 350 : 480);
        EXPECT_EQ(row_text(run.screen, 1), title(c.states_shown, 1, c.size_shown));
        EXPECT_EQ(grid_size, c.size_shown);

        Generator generator;
        std::vector<int> expected(MAX_GRID * MAX_GRID, 0);  // [y * MAX_GRID + x]
        for (int y = 0; y < c.used; ++y)
            for (int x = 0; x < c.used; ++x) expected[y * MAX_GRID + x] = generator.next() % c.divisor;
        EXPECT_EQ(random_state, generator.state) << "the fill draws one number per cell and no more";

        int wrong_cells = 0;
        for (int y = 0; y < MAX_GRID; ++y)
            for (int x = 0; x < MAX_GRID; ++x) {
                const int want = expected[y * MAX_GRID + x];
                if (current_grid[x][y] != want || next_grid[x][y] != want) {
                    if (wrong_cells++ == 0)
                        ADD_FAILURE() << "cell (" << x << ", " << y << ") holds " << current_grid[x][y] << " and "
                                      << next_grid[x][y] << ", not " << want;
                }
            }
        EXPECT_EQ(wrong_cells, 0);

        // Below the two text rows the screen shows the used square and nothing else.
        const int top = c.ega ? 40 : 120;
        const int cell_height = c.ega ? 14 : 16;
        int wrong_pixels = 0;
        for (int y = 2 * cell_height; y < run.screen.height; ++y)
            for (int x = 0; x < 640; ++x) {
                const int gx = x - 350, gy = y - top;
                const bool used = gx >= 0 && gx < c.used && gy >= 0 && gy < c.used;
                const int want = used ? colour_of(expected[gy * MAX_GRID + gx]) : 0;
                if (pixel(run.screen, x, y) != want && wrong_pixels++ == 0)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(pixel(run.screen, x, y)) << ", not "
                                  << want;
            }
        EXPECT_EQ(wrong_pixels, 0);
    }
}

TEST(DrawCell, ColourIsThreeTimesTheStateModulo16WithoutOverflow) {
    struct Case {
        std::int16_t state;
        int colour;
    };
    const Case cases[] = {{0, 0},      {1, 3},        {5, 15},      {10922, 14},
                          {10923, 1},  {32767, 13},   {-1, 13},     {-32768, 0}};
    FreshPlatform platform;
    ASSERT_NE(set_video_mode(18), 0);
    y_offset = 80;
    for (const auto& c : cases) {
        draw_cell(c.state, 199, 199);
        EXPECT_EQ(get_color(), c.colour) << "state " << c.state;
        EXPECT_EQ(screen.pixels[319][549], c.colour) << "state " << c.state;
    }
}

TEST(InitialPattern, SameParametersGiveTheSameScreen) {
    const HeadlessRun first = run_headless({"8", "1", "150"});
    const HeadlessRun second = run_headless({"8", "1", "150"});
    ASSERT_EQ(first.screen.height, 480);
    EXPECT_EQ(first.screen.pixels, second.screen.pixels);

    // And the built program, in a process of its own, writes the same screen.
    const auto shot = std::filesystem::temp_directory_path() / ("vorlix-same-" + std::to_string(::getpid()) + ".png");
    const ProcessResult r = run_vorlix({"--video=headless", "--screenshot=" + shot.string(), "8", "1", "150"});
    EXPECT_EQ(r.status, 0) << r.err;
    IndexedImage from_binary;
    ASSERT_TRUE(read_indexed_png(shot.c_str(), from_binary));
    std::filesystem::remove(shot);
    EXPECT_EQ(from_binary.pixels, first.screen.pixels);
}

TEST(InitialPattern, MatchesTheReferenceScreen) {
    const HeadlessRun run = run_headless({"8", "1", "100"});
    ASSERT_EQ(run.status, 0);
    expect_golden(run.screen, "initial-pattern-8-1-100");
}
