// The keyboard controls and the readouts through whole headless runs: key
// presses placed at exact cells, the final screen read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/program_texts.h"
#include "testkit/golden.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"

namespace {

constexpr int SIDE = 20;  // grid of the runs below, unless a case says otherwise
constexpr int CELLS = SIDE * SIDE;

// The look before cell `cell` (row by row from 0) of sweep `sweep` (from 1).
std::string at(int sweep, int cell, const std::string& key, int side = SIDE) {
    return std::to_string((sweep - 1) * side * side + cell + 1) + ":" + key;
}

std::string join(const std::vector<std::string>& presses) {
    std::string s;
    for (const auto& p : presses) s += (s.empty() ? "" : ",") + p;
    return s;
}

struct Run {
    std::vector<std::string> presses;
    int cycles = 2;
    bool ega = false;
    int side = SIDE;
    int states = 8;
};

HeadlessRun run(const Run& r) {
    std::vector<std::string> words;
    if (r.ega) words.push_back("--adapter=ega");
    if (!r.presses.empty()) words.push_back("--keys=" + join(r.presses));
    words.push_back(std::to_string(r.states));
    words.push_back(std::to_string(r.cycles));
    words.push_back(std::to_string(r.side));
    return run_headless(words);
}

// The course of the automaton from the generator's fixed start, worked out
// independently: grids[k] holds the states after k sweeps, [y * n + x].
struct Course {
    int n;
    std::vector<std::vector<int>> grids;

    Course(int states, int side, int sweeps) : n(side) {
        std::vector<int> g(static_cast<std::size_t>(n * n));
        std::uint32_t seed = 1;
        for (int& s : g) {
            seed = seed * 214013u + 2531011u;
            s = static_cast<int>((seed >> 16) & 0x7FFF) % states;
        }
        grids.push_back(g);
        for (int k = 0; k < sweeps; ++k) {
            std::vector<int> next = g;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int target = (g[y * n + x] + 1) % states;
                    const int around[4] = {g[((y + n - 1) % n) * n + x], g[y * n + (x + n - 1) % n],
                                           g[y * n + (x + 1) % n], g[((y + 1) % n) * n + x]};
                    for (const int a : around)
                        if (a == target) next[y * n + x] = target;
                }
            g = next;
            grids.push_back(g);
        }
    }
    int state(int after, int x, int y) const { return grids[after][y * n + x]; }
    bool advanced_in(int sweep, int x, int y) const { return state(sweep, x, y) != state(sweep - 1, x, y); }
};

std::string field(int state) {
    if (state > 999) return "***";
    char b[16];
    std::snprintf(b, sizeof b, "%3d", state);
    return b;
}

// What the 10 x 10 fields should read; "" for a field never written.
using Fields = std::array<std::array<std::string, 10>, 10>;  // [y][x]

void expect_fields(const IndexedImage& screen, const Fields& expected) {
    for (int y = 0; y < 10; ++y) {
        std::string row;
        for (int x = 0; x < 10; ++x) row += expected[y][x].empty() ? "   " : expected[y][x];
        EXPECT_EQ(text_at(screen, y + 6, 9, 30), row) << "matrix row " << y;
    }
}

Fields fields_where(const Course& c, int after, auto&& shown) {
    Fields f;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x < c.n && y < c.n && shown(x, y)) f[y][x] = field(c.state(after, x, y));
    return f;
}

bool on_outline(int x, int y, int x1, int y1, int x2, int y2) {
    return ((y == y1 || y == y2) && x >= x1 && x <= x2) || ((x == x1 || x == x2) && y >= y1 && y <= y2);
}
bool on_outer(int x, int y, int yo) { return on_outline(x, y, 348, 38 + yo, 362, 52 + yo); }
bool on_inner(int x, int y, int yo) { return on_outline(x, y, 349, 39 + yo, 361, 51 + yo); }

// Pixels of the two rectangles not in their colour (15 outer, 0 inner).
int frame_faults(const IndexedImage& s, int yo) {
    int faults = 0;
    for (int y = 38 + yo; y <= 52 + yo; ++y)
        for (int x = 348; x <= 362; ++x) {
            if (on_outer(x, y, yo)) faults += pixel(s, x, y) != 15;
            else if (on_inner(x, y, yo)) faults += pixel(s, x, y) != 0;
        }
    return faults;
}

int colour_of(int state) { return (3 * state) % 16; }
int cell_colour(const IndexedImage& s, int x, int y) { return pixel(s, 350 + x, (s.height == 480 ? 120 : 40) + y); }

void expect_help_shown(const IndexedImage& s) {
    for (int i = 0; i < 5; ++i) {
        std::string line = std::string(" ") + HELP_LINES[i];
        line.resize(44, ' ');
        EXPECT_EQ(text_at(s, 18 + i, 1, 44), line) << "row " << 18 + i;
        EXPECT_EQ(ink_at(s, 18 + i, 2), 15);
    }
}

void expect_help_area_blank(const IndexedImage& s) {
    const int h = cell_height_of(s);
    int lit = 0;
    for (int y = 17 * h; y < 22 * h; ++y)
        for (int x = 0; x < 44 * 8; ++x) lit += pixel(s, x, y) != 0;
    EXPECT_EQ(lit, 0) << "pixels left in rows 18 to 22, columns 1 to 44";
}


void expect_notice(const IndexedImage& s) {
    EXPECT_EQ(text_at(s, 2, 1, 41), " " + FROZEN_NOTICE + std::string(5, ' '));
    for (int c = 0; c < static_cast<int>(FROZEN_NOTICE.size()); ++c)
        if (FROZEN_NOTICE[c] != ' ') {
            EXPECT_EQ(ink_at(s, 2, c + 2), 12) << "column " << c + 2;
        }
}

// ---------------------------------------------------------------- help panel

struct HelpCase {
    std::vector<std::string> presses;
    bool shown;
};

class ControlsHelpPanel : public ::testing::TestWithParam<bool> {};  // parameter: ega

TEST_P(ControlsHelpPanel, F1ShowsAndF2BlanksTheFiveLinesBesideTheCountLine) {
    const HelpCase cases[] = {
        {{"1:F1"}, true},
        {{"1:F1", "200:F2"}, false},
        {{"1:F2"}, false},         // blanks over nothing
        {{"1:F1", "2:F1"}, true},  // the same text again
        {{"1:F2", "2:F1"}, true},
        {{"200:F1", "200:F2"}, false},  // one look: acted on before two successive cells
        // The F2 of the last look waits past the last cell and is dropped at the finish.
        {{at(1, CELLS - 1, "F1"), at(1, CELLS - 1, "F2")}, true},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(join(c.presses));
        const HeadlessRun r = run({.presses = c.presses, .ega = GetParam()});
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.screen.height, GetParam() ? 350 : 480);
        if (c.shown) expect_help_shown(r.screen);
        else expect_help_area_blank(r.screen);
        EXPECT_EQ(text_at(r.screen, 20, 45, 18), "2 cycles finished ");
        EXPECT_EQ(ink_at(r.screen, 20, 45), 15);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ControlsHelpPanel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ega" : "vga"; });

TEST(ControlsHelpRow, TwentyCarriesPanelAndCountTogether) {
    const HeadlessRun r = run({.presses = {at(1, 5, "F1")}});
    EXPECT_EQ(row_text(r.screen, 20), " a corner-adjoining cell) is one greater    2 cycles finished");
}

// ---------------------------------------------------------------- state matrix

class ControlsMatrixFrame : public ::testing::TestWithParam<bool> {};  // parameter: ega

// F3 before the last cell: nothing wears the frame after it, and the copy-back
// writes the block at once.
TEST_P(ControlsMatrixFrame, TwoRectanglesHeadingsLabelsAndTheBlock) {
    const bool ega = GetParam();
    const int yo = ega ? 0 : 80;
    const HeadlessRun plain = run({.presses = {}, .ega = ega});
    const HeadlessRun r = run({.presses = {at(1, CELLS - 1, "F3")}, .ega = ega});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.screen.height, ega ? 350 : 480);

    int changed_under_inner = 0;  // the inner sides that lie on lit cells
    for (int y = 0; y < r.screen.height; ++y)
        for (int x = 43 * 8; x < 640; ++x) {
            if (on_outer(x, y, yo)) EXPECT_EQ(pixel(r.screen, x, y), 15) << x << "," << y;
            else if (on_inner(x, y, yo)) {
                EXPECT_EQ(pixel(r.screen, x, y), 0) << x << "," << y;
                changed_under_inner += pixel(plain.screen, x, y) != 0;
            } else EXPECT_EQ(pixel(r.screen, x, y), pixel(plain.screen, x, y)) << x << "," << y;
        }
    EXPECT_GT(changed_under_inner, 0) << "the inner rectangle must cover some lit cells to be seen";

    EXPECT_EQ(text_at(r.screen, 4, 1, 40), " Columns: 0  1  2  3  4  5  6  7  8  9  ");
    EXPECT_EQ(text_at(r.screen, 5, 1, 40), " " + std::string(19, ' ') + "State" + std::string(15, ' '));
    const Course course(8, SIDE, 1);
    for (int y = 0; y < 10; ++y) {
        std::string row = " Row" + std::to_string(y) + "   ";
        for (int x = 0; x < 10; ++x) row += field(course.state(1, x, y));
        EXPECT_EQ(text_at(r.screen, y + 6, 1, 40), row + "  ");
    }
    EXPECT_EQ(ink_at(r.screen, 4, 2), 15);
    EXPECT_EQ(ink_at(r.screen, 6, 11), 15);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ControlsMatrixFrame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ega" : "vga"; });

struct BlockCase {
    int states, side;
};

// F3 before the first cell; after the one sweep the copy-back has written every used field.
TEST(ControlsMatrixValues, RightAlignedStarsForFourDigitsAndOnlyTheUsedFields) {
    const BlockCase cases[] = {{8, 20}, {5000, 20}, {30000, 12}, {8, 5}, {8, 1}, {9, 10}};
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.states) + " states, size " + std::to_string(c.side));
        const HeadlessRun r = run({.presses = {"1:F3"}, .side = c.side, .states = c.states});
        ASSERT_EQ(r.status, 0);
        const Course course(c.states, c.side, 1);
        expect_fields(r.screen, fields_where(course, 1, [](int, int) { return true; }));
        EXPECT_EQ(text_at(r.screen, 15, 1, 5), " Row9");
    }
}

TEST(ControlsMatrixValues, FourDigitStatesReallyOccurInTheBlock) {
    // Guards the case above: the corner must hold both kinds of value.
    const Course course(5000, SIDE, 1);
    int wide = 0, narrow = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) (course.state(1, x, y) > 999 ? wide : narrow)++;
    EXPECT_GT(wide, 10);
    EXPECT_GT(narrow, 5);
}

// F3 then F4 within the one sweep: the fields of the corner cells that advanced
// between them, nothing else, and the frame drawn once more by the F4.
TEST(ControlsMatrixValues, F3ThenF4InOneSweepWritesNoBlockAndRedrawsTheFrame) {
    const Course course(8, SIDE, 1);
    const HeadlessRun stopped = run({.presses = {"1:F3", at(1, CELLS - 1, "F4")}});
    expect_fields(stopped.screen, fields_where(course, 1, [&](int x, int y) { return course.advanced_in(1, x, y); }));
    EXPECT_EQ(frame_faults(stopped.screen, 80), 0);

    const HeadlessRun on = run({.presses = {"1:F3"}});
    expect_fields(on.screen, fields_where(course, 1, [](int, int) { return true; }));
    EXPECT_GT(frame_faults(on.screen, 80), 0) << "cells that changed after F3 wear the frame";
}

// Cell c of the first sweep, in the corner, that advances, and whose successor does too.
int corner_pair_that_advances(const Course& course) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x + 1 < 10; ++x)
            if (course.advanced_in(1, x, y) && course.advanced_in(1, x + 1, y)) return y * SIDE + x;
    return -1;
}

TEST(ControlsKeyOrder, TwoPressesAtOneLookActBeforeTwoSuccessiveCells) {
    const Course course(8, SIDE, 1);
    const int c = corner_pair_that_advances(course);
    ASSERT_GE(c, 0);
    const int cx = c % SIDE, cy = c / SIDE;

    // F3 before cell c, F4 before c + 1: c alone is written.
    const HeadlessRun matrix = run({.presses = {at(1, c, "F3"), at(1, c, "F4")}});
    Fields only_c;
    only_c[cy][cx] = field(course.state(1, cx, cy));
    expect_fields(matrix.screen, only_c);

    // The other way round the matrix is on from cell c + 1 and the block follows.
    const HeadlessRun reversed = run({.presses = {at(1, c, "F4"), at(1, c, "F3")}});
    expect_fields(reversed.screen, fields_where(course, 1, [](int, int) { return true; }));

    // F1 before cell c, Esc before c + 1: c has its new colour, c + 1 keeps the old one.
    const HeadlessRun quit = run({.presses = {at(1, c, "F1"), at(1, c, "Esc")}});
    expect_help_shown(quit.screen);
    EXPECT_EQ(cell_colour(quit.screen, cx, cy), colour_of(course.state(1, cx, cy)));
    EXPECT_EQ(cell_colour(quit.screen, cx + 1, cy), colour_of(course.state(0, cx + 1, cy)));
}

// ---------------------------------------------------------------- keys without effect

TEST(ControlsKeysWithoutEffect, F6AndUnlistedKeysAreRemovedAndDoNothing) {
    const HeadlessRun plain = run({.presses = {}, .cycles = 3});
    for (const char* key : {"F6", "a", "F9", "Space", "Enter", "Up"}) {
        SCOPED_TRACE(key);
        const HeadlessRun alone = run({.presses = {at(1, 4, key), at(2, 7, key)}, .cycles = 3});
        EXPECT_EQ(alone.status, 0);
        EXPECT_EQ(alone.screen.pixels, plain.screen.pixels);
        // Were the press left waiting, the F1 behind it would never be reached.
        const HeadlessRun then_help = run({.presses = {at(1, 4, key), at(1, 4, "F1")}, .cycles = 3});
        expect_help_shown(then_help.screen);
    }
}

// An unlisted key draws the frame again only in the cycle of the last F3.
TEST(ControlsKeysWithoutEffect, UnlistedKeyRedrawsTheFrameOnlyInTheF3Cycle) {
    const HeadlessRun f3 = run({.presses = {"1:F3"}, .cycles = 3});
    ASSERT_GT(frame_faults(f3.screen, 80), 0);

    const HeadlessRun later = run({.presses = {"1:F3", at(2, CELLS - 1, "a")}, .cycles = 3});
    EXPECT_EQ(later.screen.pixels, f3.screen.pixels) << "a key in a later cycle does nothing";

    const HeadlessRun same = run({.presses = {"1:F3", at(1, CELLS - 1, "a")}});
    EXPECT_EQ(frame_faults(same.screen, 80), 0);
    const Course course(8, SIDE, 1);
    expect_fields(same.screen, fields_where(course, 1, [](int, int) { return true; }));

    // A second F3 moves the matrix cycle: the key at the end of that cycle redraws.
    const HeadlessRun moved = run({.presses = {"1:F3", at(2, 0, "F3"), at(2, CELLS - 1, "a")}, .cycles = 3});
    EXPECT_EQ(frame_faults(moved.screen, 80), 0);

    // With the matrix never switched on nothing is drawn.
    const HeadlessRun never = run({.presses = {at(1, 3, "a")}});
    EXPECT_EQ(never.screen.pixels, run({}).screen.pixels);
}

// ---------------------------------------------------------------- matrix periods

TEST(ControlsMatrixPeriods, AfterF4AndALaterF3OldValuesStayUntilWrittenOver) {
    const Course course(8, SIDE, 2);
    // Period one: the whole first sweep. Period two from the second sweep's first
    // cell; frozen (and the run ended by the spent script) after the corner rows.
    const HeadlessRun r = run({.presses = {"1:F3", at(1, CELLS - 1, "F4"), at(2, 0, "F3"), at(2, 10 * SIDE, "F5")},
                               .cycles = 4});
    ASSERT_EQ(r.status, 3);
    Fields expected;
    int old_kept = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            if (course.advanced_in(2, x, y)) expected[y][x] = field(course.state(2, x, y));
            else if (course.advanced_in(1, x, y)) {
                expected[y][x] = field(course.state(1, x, y));
                ++old_kept;
            }
        }
    EXPECT_GT(old_kept, 0);
    expect_fields(r.screen, expected);
    EXPECT_EQ(frame_faults(r.screen, 80), 0) << "the F5 in the F3 cycle draws the frame";
    expect_notice(r.screen);
}

TEST(ControlsMatrixPeriods, ALaterF3WritesTheWholeBlockAtItsCopyBack) {
    const Course course(8, SIDE, 2);
    const HeadlessRun r = run({.presses = {"1:F3", at(1, CELLS - 1, "F4"), at(2, CELLS - 1, "F3")}, .cycles = 3});
    expect_fields(r.screen, fields_where(course, 2, [](int, int) { return true; }));
}

TEST(ControlsMatrixPeriods, FromTheNextCycleOnTheFieldsFollowThePicture) {
    const Course course(8, SIDE, 4);
    const HeadlessRun r = run({.presses = {"1:F3"}, .cycles = 5});
    expect_fields(r.screen, fields_where(course, 4, [](int, int) { return true; }));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(cell_colour(r.screen, x, y), colour_of(course.state(4, x, y)));
}

// ---------------------------------------------------------------- freeze

TEST(ControlsFreeze, EveryPressUpToF6IsSwallowed) {
    const HeadlessRun plain = run({.presses = {}, .cycles = 3});
    const HeadlessRun r = run({.presses = {at(1, 9, "F5"), at(1, 10, "Esc"), at(1, 10, "F10"), at(1, 10, "F5"),
                                           at(1, 10, "F1"), at(1, 10, "F3"), at(1, 11, "F6")},
                               .cycles = 3});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.screen.pixels, plain.screen.pixels) << "the run went on as if nothing was pressed";
}

TEST(ControlsFreeze, StaysFrozenWhenOnlyEscF10AndF5Come) {
    const Course course(8, SIDE, 1);
    const HeadlessRun r = run({.presses = {at(1, 9, "F5"), at(1, 10, "Esc"), at(1, 10, "F10"), at(1, 10, "F5")}});
    EXPECT_EQ(r.status, 3) << "the script ran out while still frozen";
    expect_notice(r.screen);
    // Frozen before cell 9: the cells before it are new, it and the rest old.
    for (int i = 0; i < CELLS; ++i) {
        const int x = i % SIDE, y = i / SIDE;
        EXPECT_EQ(cell_colour(r.screen, x, y), colour_of(course.state(i < 9 ? 1 : 0, x, y))) << "cell " << i;
    }
}

TEST(ControlsFreeze, ASecondFreezeWritesTheNoticeAgain) {
    const HeadlessRun r = run({.presses = {at(1, 9, "F5"), at(1, 10, "F6"), at(2, 9, "F5")}, .cycles = 4});
    EXPECT_EQ(r.status, 3);
    expect_notice(r.screen);  // row 2 was blanked before the second sweep
    EXPECT_EQ(text_at(r.screen, 20, 45, 17), "3 cycles finished");
}

TEST(ControlsFreeze, InTheLastSweepLeavesCycBesideTheFinishingLine) {
    const HeadlessRun plain = run({.presses = {}, .cycles = 3});
    const HeadlessRun r = run({.presses = {at(2, 50, "F5"), at(2, 51, "F6")}, .cycles = 3});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(row_text(r.screen, 2), " Cyc" + FINISHING_LINE);
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(ink_at(r.screen, 2, c), 12);
    EXPECT_EQ(ink_at(r.screen, 2, 5), 9);
    // Apart from row 2 the run is the same as without the freeze.
    for (int y = 32; y < r.screen.height; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(r.screen, x, y), pixel(plain.screen, x, y)) << x << "," << y;
}

TEST(ControlsFreeze, TextColourComesBackAfterTheNotice) {
    const HeadlessRun r = run({.presses = {at(1, 9, "F5"), at(1, 10, "F6"), at(1, 10, "F1"), at(1, 20, "F3")}, .cycles = 3});
    ASSERT_EQ(r.status, 0);
    expect_help_shown(r.screen);  // ink 15
    EXPECT_EQ(ink_at(r.screen, 4, 2), 15);
    EXPECT_EQ(ink_at(r.screen, 6, 11), 15);
    EXPECT_EQ(ink_at(r.screen, 20, 45), 15);
    EXPECT_EQ(ink_at(r.screen, 25, 1), 15);
}

// ---------------------------------------------------------------- quit

TEST(ControlsQuit, MidSweepLeavesTheRestOfThePictureOld) {
    const Course course(8, SIDE, 2);
    for (const char* key : {"Esc", "F10"}) {
        SCOPED_TRACE(key);
        const int stop = 150;  // cell of the second sweep before which the key is acted on
        const HeadlessRun r = run({.presses = {at(2, stop, key)}, .cycles = 4});
        EXPECT_EQ(r.status, 0);
        int old_differs = 0;
        for (int i = 0; i < CELLS; ++i) {
            const int x = i % SIDE, y = i / SIDE;
            EXPECT_EQ(cell_colour(r.screen, x, y), colour_of(course.state(i < stop ? 2 : 1, x, y))) << "cell " << i;
            old_differs += i >= stop && course.advanced_in(2, x, y);
        }
        EXPECT_GT(old_differs, 0);
        EXPECT_EQ(text_at(r.screen, 2, 1, 80), std::string(80, ' ')) << "no finishing line";
        EXPECT_EQ(text_at(r.screen, 20, 45, 18), "3 cycles finished ");
    }
}

// In the F3 cycle F10 draws the frame before it ends the run, Esc does not;
// neither is followed by the copy-back's block.
TEST(ControlsQuit, OnlyF10RedrawsTheFrameAndNeitherWritesTheBlock) {
    const Course course(8, SIDE, 1);
    const Fields advanced = fields_where(course, 1, [&](int x, int y) { return course.advanced_in(1, x, y); });
    const HeadlessRun esc = run({.presses = {"1:F3", at(1, CELLS - 1, "Esc")}});
    EXPECT_GT(frame_faults(esc.screen, 80), 0);
    expect_fields(esc.screen, advanced);
    const HeadlessRun f10 = run({.presses = {"1:F3", at(1, CELLS - 1, "F10")}});
    EXPECT_EQ(frame_faults(f10.screen, 80), 0);
    expect_fields(f10.screen, advanced);
}

// ---------------------------------------------------------------- whole screens

TEST(ControlsGolden, HelpAndMatrixOnAHundredGrid) {
    for (const bool ega : {false, true}) {
        const HeadlessRun r = run({.presses = {"1:F1", "1:F3"}, .cycles = 3, .ega = ega, .side = 100});
        ASSERT_EQ(r.status, 0);
        expect_golden(r.screen, ega ? "controls-help-matrix-ega" : "controls-help-matrix-vga");
    }
}

TEST(ControlsGolden, FrozenInTheSecondSweepWithTheMatrixOn) {
    const HeadlessRun r = run({.presses = {"1:F3", at(2, 5050, "F5", 100)}, .cycles = 4, .side = 100});
    ASSERT_EQ(r.status, 3);
    expect_golden(r.screen, "controls-frozen-mid-sweep");
}

}  // namespace
