// The loop over cycles and its status lines, through whole headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testkit/run_helpers.h"
#include "generated/font_data.h"
#include "machine/key_queue.h"

namespace {

// The cast is for std::string's unsigned count, so n must not be negative. Callers pass 4 or 44,
// the blank columns before a line that starts at column 5 or 45.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct CountCase {
    int cycles;
    int sweeps;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.cycles << " cycles"; }

class CycleCounting : public ::testing::TestWithParam<CountCase> {};

// The initial pattern counts as cycle 1: C - 1 sweeps, none for C of 1 or less.
TEST_P(CycleCounting, RunsCyclesMinusOneSweepsThenFinishes) {
    const CountCase c = GetParam();
    constexpr int n = 12;
    // A run of one cycle makes no sweep, so its cells are the starting pattern. The expected
    // result is that pattern put through model_cycle once per sweep: 3 cycles take two steps.
    const FinishedRun initial = finished_run({"8", "1", std::to_string(n)});
    const FinishedRun r = finished_run({"8", std::to_string(c.cycles), std::to_string(n)});
    ASSERT_EQ(r.run.status, 0);
    ASSERT_EQ(r.run.screen.height, 480);

    Cells expected = initial.current;
    for (int i = 0; i < c.sweeps; ++i) expected = model_cycle(expected, n, 8);
    EXPECT_EQ(r.current, expected);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) EXPECT_EQ(cell_pixel(r.run.screen, x, y), colour_of(expected[y * n + x]));

    // One look per cell of every sweep, and the finish's two (the key script is spent).
    EXPECT_EQ(r.looks, static_cast<std::uint64_t>(c.sweeps * n * n + 2));
    // The initial pattern already counts as 1, so runs of 0 and -3 cycles also end at 1.
    EXPECT_EQ(r.cycle_count, std::max(c.cycles, 1));

    EXPECT_EQ(text_at(r.run.screen, 2, 1, 72), blanks(4) + FINISHING_LINE);
    if (c.sweeps == 0) {
        EXPECT_EQ(row_text(r.run.screen, 20), "") << "no status line without a sweep";
        EXPECT_EQ(row_text(r.run.screen, 25), "");
    } else {
        const std::string count = std::to_string(c.cycles) + " cycles finished";
        EXPECT_EQ(row_text(r.run.screen, 20), blanks(44) + count);
        EXPECT_EQ(row_text(r.run.screen, 25), KEY_LEGEND);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CycleCounting,
                         ::testing::Values(CountCase{-3, 0}, CountCase{0, 0}, CountCase{1, 0}, CountCase{2, 1},
                                           CountCase{3, 2}, CountCase{100, 99}));

class CycleStatusLines : public ::testing::TestWithParam<const char*> {};

// Same rows and columns in both modes; only the picture moves with y_offset.
TEST_P(CycleStatusLines, StandWhereTheyBelongInTheColourInForce) {
    const std::string adapter = GetParam();
    const FinishedRun r = finished_run({"--adapter=" + adapter, "8", "5", "100"});
    ASSERT_EQ(r.run.status, 0);
    const IndexedImage& s = r.run.screen;
    ASSERT_EQ(s.height, adapter == "vga" ? 480 : 350);
    EXPECT_EQ(row_text(s, 2), blanks(4) + FINISHING_LINE);
    EXPECT_EQ(row_text(s, 20), blanks(44) + "5 cycles finished");
    EXPECT_EQ(row_text(s, 25), KEY_LEGEND);
    EXPECT_EQ(ink_at(s, 20, 45), 15);
    EXPECT_EQ(ink_at(s, 25, 1), 15);
    EXPECT_EQ(ink_at(s, 2, 5), 9);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(cell_pixel(s, x, y), colour_of(r.current[y * 100 + x]));
    // The 100 cells cover x 350 to 449 and y from top to top + 99. The loop below checks the lines
    // next to them, with ten pixels to spare at either side.
    const int top = adapter == "vga" ? 120 : 40;
    for (int x = 340; x < 460; ++x) {
        EXPECT_EQ(pixel(s, x, top - 1), 0) << "above the picture";
        EXPECT_EQ(pixel(s, x, top + 100), 0) << "below the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CycleStatusLines, ::testing::Values("vga", "ega"));

struct RowTwoCase {
    const char* keys;
    const char* row;  // row 2 at the end
};

void PrintTo(const RowTwoCase& c, std::ostream* os) { *os << c.keys; }

class CycleBlankLine : public ::testing::TestWithParam<RowTwoCase> {};

// The 40 blanks of every cycle take the freeze notice of the cycle before away.
TEST_P(CycleBlankLine, ErasesTheFreezeNoticeAtTheNextCycle) {
    const RowTwoCase c = GetParam();
    // A grid of 10 gives 100 looks a sweep, and 3 cycles give two sweeps: looks 1 to 100, then 101
    // to 200. F5 and F6 both arrive at look 5, so the freeze ends at once and only its notice
    // stays.
    const FinishedRun r = finished_run({"--keys=" + std::string(c.keys), "8", "3", "10"});
    ASSERT_EQ(r.run.status, 0);
    EXPECT_EQ(row_text(r.run.screen, 2), c.row);
}

// Esc at look 50 quits before the next cycle can blank the row, so the notice stands. At look 150
// the second cycle has blanked it, and the quit skips the finishing line that the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Table, CycleBlankLine,
    ::testing::Values(RowTwoCase{"5:F5,5:F6,150:Esc", ""},  // frozen in the first sweep, quit in the second
                      RowTwoCase{"5:F5,5:F6,50:Esc", " Cycling Frozen; press F6 to restart"},
                      RowTwoCase{"5:F5,5:F6", "    Finished; Colors (not cell states) will cycle; press any key to exit"}));

struct OverlapCase {
    const char* adapter;
    int size;
    bool over_picture;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.adapter << " size " << c.size; }

class CycleCountLine : public ::testing::TestWithParam<OverlapCase> {};

// In the 480-line mode row 20 shows grid rows 184 to 199: the count line
// replaces those cells at every cycle, and cells that change later in the
// sweep are drawn over it. In the 350-line mode it lies below the picture.
TEST_P(CycleCountLine, PaintsOverThePictureOnlyWhereRowTwentyMeetsIt) {
    const OverlapCase c = GetParam();
    const std::string size = std::to_string(c.size);
    // One sweep fewer than the run under test, so its cells are the states before the last sweep.
    // Comparing the two tells which cells that sweep changed.
    const FinishedRun before_last = finished_run({"--adapter=" + std::string(c.adapter), "8", "2", size});
    const FinishedRun r = finished_run({"--adapter=" + std::string(c.adapter), "8", "3", size});
    ASSERT_EQ(r.run.status, 0);
    const IndexedImage& s = r.run.screen;
    const std::string count = "3 cycles finished";
    const int n = c.size;
    const int top = s.height == 480 ? 120 : 40;

    int replaced_cells = 0;
    int redrawn_cells = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int px = 350 + x;
            const int py = top + y;
            // The 17 characters cover x 352 to 487 and y 304 to 319. With top at 120 that meets
            // grid rows 184 to 199; with top at 40 a picture of 200 ends at y 239 and no cell is
            // under the text.
            const bool under_text = py >= 19 * 16 && py < 20 * 16 && px >= 44 * 8 && px < (44 + static_cast<int>(count.size())) * 8;
            const int state = r.current[y * n + x];
            if (!under_text || state != before_last.current[y * n + x]) {
                redrawn_cells += under_text;
                ASSERT_EQ(pixel(s, px, py), colour_of(state)) << "cell (" << x << ", " << y << ")";
                continue;
            }
            // Each glyph byte is one pixel line with its leftmost pixel in bit 0x80. At px 361 the
            // character index is 361 / 8 - 44 = 1 and the mask is 0x80 >> 1 = 0x40.
            const unsigned char bits = font_8x16[static_cast<unsigned char>(count[px / 8 - 44])][py % 16];
            const int expected = (bits & (0x80 >> (px % 8))) != 0 ? 15 : 0;
            ASSERT_EQ(pixel(s, px, py), expected) << "text pixel over cell (" << x << ", " << y << ")";
            // Only pixels where text and cell colour differ count, since a match would not prove
            // that the text is there.
            replaced_cells += expected != colour_of(state);
        }
    }
    if (c.over_picture) {
        EXPECT_GT(replaced_cells, 0) << "the text shows instead of the cells it covers";
        EXPECT_GT(redrawn_cells, 0) << "cells changed by the last sweep show through the text";
    } else {
        EXPECT_EQ(row_text(s, 20), blanks(44) + count);
    }
}

// Size 185 puts a single grid row, 184, under the text; size 184 ends just above it, at y 303.
INSTANTIATE_TEST_SUITE_P(Table, CycleCountLine,
                         ::testing::Values(OverlapCase{"vga", 200, true}, OverlapCase{"vga", 185, true},
                                           OverlapCase{"vga", 184, false}, OverlapCase{"ega", 200, false}));

struct QuitCase {
    const char* key;
    long long look;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.key << " at look " << c.look; }

class CycleQuit : public ::testing::TestWithParam<QuitCase> {};

// Quit in sweep s at cell k: the cells before k show cycle s + 1, the rest
// cycle s, no copy-back, no finishing line, nothing more of the loop.
TEST_P(CycleQuit, LeavesThePictureHalfwayAndSkipsTheFinish) {
    const QuitCase c = GetParam();
    constexpr int n = 20;
    constexpr int cells = n * n;
    // Looks count from 1 and cells from 0, hence the - 1. Look 550 on 400 cells gives sweep 549 /
    // 400 + 1 = 2 and cell 549 % 400 = 149.
    const int sweep = static_cast<int>((c.look - 1) / cells) + 1;
    const int stop = static_cast<int>((c.look - 1) % cells);
    // A run of s cycles makes s - 1 sweeps, so before is the picture the interrupted sweep started
    // from and after is what it would have completed.
    const FinishedRun before = finished_run({"8", std::to_string(sweep), "20"});
    const FinishedRun after = finished_run({"8", std::to_string(sweep + 1), "20"});
    const FinishedRun r = finished_run({"--keys=" + look(c.look, c.key), "8", "100", "20"});
    ASSERT_EQ(r.run.status, 0);
    EXPECT_EQ(r.looks, static_cast<std::uint64_t>(c.look)) << "no look after the quit";
    EXPECT_EQ(r.cycle_count, sweep);

    const IndexedImage& s = r.run.screen;
    EXPECT_EQ(row_text(s, 1), "The Vorlix Automaton (Lumenal, Aug 89): states=8, cycles=100, size=20");
    EXPECT_EQ(row_text(s, 2), "") << "no finishing line";
    // The line is written before the sweep's cells are drawn, so it already names the next cycle
    // while cycle_count still holds the old one.
    EXPECT_EQ(row_text(s, 20), blanks(44) + std::to_string(sweep + 1) + " cycles finished");
    EXPECT_EQ(row_text(s, 25), KEY_LEGEND);
    for (int k = 0; k < cells; ++k) {
        const int x = k % n;
        const int y = k / n;
        // The look comes before the cell's update, so cell stop itself still shows the old state.
        const FinishedRun& shown = k < stop ? after : before;
        ASSERT_EQ(cell_pixel(s, x, y), cell_pixel(shown.run.screen, x, y)) << "cell " << k;
        ASSERT_EQ(r.next[k], shown.current[k]) << "cell " << k;
    }
    EXPECT_EQ(r.current, before.current) << "no copy-back after a quit";
    EXPECT_EQ(key_queue.count, 0) << "the shut-down takes the quitting key";
}

// Look 1 stops before any cell changes, 401 at the first cell of the second sweep and 800 at its
// last. 98 * 400 + 7 falls in sweep 99, the last one of 100 cycles, at cell 6.
INSTANTIATE_TEST_SUITE_P(Table, CycleQuit,
                         ::testing::Values(QuitCase{"Esc", 1}, QuitCase{"Esc", 550}, QuitCase{"F10", 401},
                                           QuitCase{"Esc", 800}, QuitCase{"Esc", 98 * 400 + 7}));

}  // namespace
