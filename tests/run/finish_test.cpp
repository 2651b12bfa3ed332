// The finish: the finishing line, the key waiting at that moment, the colour
// cycling over next_grid, and the shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testkit/run_helpers.h"
#include "machine/key_queue.h"
#include "machine/screen.h"

namespace {

constexpr int SIZE = 30;
constexpr int CYCLES = 4;
constexpr long long LAST_SWEEP_LOOK = (CYCLES - 1) * SIZE * SIZE;  // the last cell of the last sweep

struct FinishCase {
    const char* name;
    std::vector<std::pair<int, const char*>> presses;  // looks counted from the last cell of the last sweep
    int passes;
    int finish_looks;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

// The finish looks once before the cycling (dropping a waiting press) and
// once before every pass; a spent key script ends it before the next pass.
const FinishCase FINISH_CASES[] = {
    {"script_spent", {}, 0, 2},
    {"none_waiting", {{3, "a"}}, 1, 3},
    {"none_waiting_two_passes", {{4, "a"}}, 2, 4},
    {"one_waiting_is_dropped", {{1, "a"}, {3, "b"}}, 1, 3},
    {"two_waiting_the_second_ends_it", {{1, "a"}, {1, "b"}, {5, "c"}}, 0, 2},
    {"press_at_the_last_cell_belongs_to_the_sweep", {{0, "a"}, {3, "b"}}, 1, 3},
    {"seventeenth_pass", {{19, "a"}}, 17, 19},
};

class FinishCycling : public ::testing::TestWithParam<std::tuple<int, FinishCase>> {};

TEST_P(FinishCycling, PaintsEveryPassThreeColoursOnAndEndsAtTheKey) {
    const int states = std::get<0>(GetParam());
    const FinishCase& c = std::get<1>(GetParam());
    const std::vector<std::string> params = {std::to_string(states), std::to_string(CYCLES), std::to_string(SIZE)};
    const FinishedRun plain = finished_run(params);  // no pass at all
    ASSERT_EQ(plain.looks, static_cast<std::uint64_t>(LAST_SWEEP_LOOK + 2));

    std::string keys = "--keys=";
    for (const auto& [after, key] : c.presses) keys += (keys.back() == '=' ? "" : ",") + look(LAST_SWEEP_LOOK + after, key);
    std::vector<std::string> words = params;
    if (!c.presses.empty()) words.insert(words.begin(), keys);
    const FinishedRun r = finished_run(words);
    ASSERT_EQ(r.run.status, 0);
    EXPECT_EQ(r.looks, static_cast<std::uint64_t>(LAST_SWEEP_LOOK + c.finish_looks));
    EXPECT_EQ(key_queue.count, 0);

    const Cells& final_states = plain.current;
    EXPECT_EQ(r.current, final_states) << "the cycling works on next_grid alone";
    const IndexedImage& s = r.run.screen;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int k = y * SIZE + x;
            const int v = final_states[k];
            // Pass p paints what the pass before left, (v + p - 1) mod 16, and stores one more.
            ASSERT_EQ(r.next[k], c.passes == 0 ? v : (v + c.passes) % 16) << "cell " << k;
            ASSERT_EQ(cell_pixel(s, x, y), colour_of(c.passes == 0 ? v : (v + c.passes - 1) % 16)) << "cell " << k;
        }
    }
    // Whatever the run left outside the picture stays.
    const IndexedImage& p = plain.run.screen;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (x < 350 || x >= 350 + SIZE || y < 120 || y >= 120 + SIZE) {
                ASSERT_EQ(pixel(s, x, y), pixel(p, x, y)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(text_at(s, 2, 1, 72), "    " + std::string(FINISHING_LINE));
    EXPECT_EQ(ink_at(s, 2, 5), 9);
    // The first pass and every sixteenth after it show the final picture unchanged.
    if (c.passes % 16 == 1) {
        EXPECT_TRUE(s.pixels == p.pixels);
    }
    if (c.passes == 2) {
        for (int k = 0; k < SIZE * SIZE; ++k)
            ASSERT_NE(cell_pixel(s, k % SIZE, k / SIZE), cell_pixel(p, k % SIZE, k / SIZE)) << "cell " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FinishCycling, ::testing::Combine(::testing::Values(8, 20), ::testing::ValuesIn(FINISH_CASES)),
    [](const ::testing::TestParamInfo<std::tuple<int, FinishCase>>& info) {
        return std::to_string(std::get<0>(info.param)) + "_states_" + std::get<1>(info.param).name;
    });

class FinishEmptyGrid : public ::testing::TestWithParam<int> {};

// Nothing to paint, but the key test and the pauses go on until the press.
TEST_P(FinishEmptyGrid, CyclesWithoutPaintingUntilTheKey) {
    const FinishedRun r = finished_run({"--keys=6:a", "8", "3", std::to_string(GetParam())});
    ASSERT_EQ(r.run.status, 0);
    EXPECT_EQ(r.looks, 6u) << "the sweeps look at nothing; four passes, then the press";
    EXPECT_EQ(draw_cell_calls, 0u);
    const IndexedImage& s = r.run.screen;
    EXPECT_EQ(row_text(s, 1), "The Vorlix Automaton (Lumenal, Aug 89): states=8, cycles=3, size=" + std::to_string(GetParam()));
    EXPECT_EQ(row_text(s, 2), "    " + std::string(FINISHING_LINE));
    EXPECT_EQ(row_text(s, 20), std::string(44, ' ') + "3 cycles finished");
    EXPECT_EQ(row_text(s, 25), KEY_LEGEND);
    for (int y = 32; y < 19 * 16; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(s, x, y), 0) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, FinishEmptyGrid, ::testing::Values(0, -5));

TEST(FinishShutDown, ClearsTheScreenShowsTheCursorAndLeavesGraphics) {
    const FinishedRun r = finished_run({"--keys=" + look(2 * 100 + 3, "a"), "8", "3", "10"});
    ASSERT_EQ(r.run.status, 0);
    EXPECT_FALSE(r.run.screen.pixels.empty()) << "the screenshot is taken before the clearing";
    EXPECT_FALSE(screen.graphics);
    EXPECT_TRUE(screen.cursor_shown);
    const auto* first = &screen.pixels[0][0];
    EXPECT_TRUE(std::all_of(first, first + sizeof screen.pixels, [](std::uint8_t v) { return v == 0; }));
}

}  // namespace
