// The sweep and the copy-back, driven directly on an in-memory screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "automaton/sweep.h"
#include "testkit/run_helpers.h"
#include "platform/console.h"
#include "display/display.h"
#include "platform/graphics.h"
#include "app/run_start.h"
#include "run/shared_state.h"

namespace {

// A client of the look gate at every look: notes how many cells had been
// drawn before each one, so that the draws of every single cell can be told apart.
class ProbeDisplay final : public Display {
public:
    void start_run() override {
        client_ = look_gate_join([](void* self) { static_cast<ProbeDisplay*>(self)->look(); }, this);
        look_gate_ask(client_, 1);
    }
    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}
    bool wait_for_key() override { return false; }
    int read_console_line(char* /*buffer*/, int /*capacity*/) override { return 0; }
    void sleep_until(Clock::time_point /*when*/) override {}

    std::vector<std::uint32_t> draws_before_look;

private:
    void look() {
        draws_before_look.push_back(draw_cell_calls);
        look_gate_ask(client_, look_count + 1);
    }
    int client_ = -1;
};

// No state of these grids is drawn in it (states 0 to 3 give colours 0, 3, 6, 9).
constexpr std::uint8_t UNDRAWN = 5;

class AutomatonSweep : public ::testing::Test {
protected:
    void SetUp() override {
        start_run(MachineSettings{}, &probe_);
        ASSERT_NE(set_video_mode(18), 0);
        y_offset = 80;
        for (int y = 0; y < MAX_GRID; ++y)
            for (int x = 0; x < MAX_GRID; ++x) screen.pixels[GRID_TOP + 80 + y][GRID_LEFT + x] = UNDRAWN;
    }
    void TearDown() override {
        set_video_mode(-1);
        stop_run();
    }

    // rows[y][x], into both grids as the initial pattern leaves them.
    static void load(int n, int states, const std::vector<std::vector<int>>& rows) {
        grid_size = static_cast<std::int16_t>(n);
        num_states = static_cast<std::int16_t>(states);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) current_grid[x][y] = next_grid[x][y] = static_cast<std::int16_t>(rows[y][x]);
    }

    static int screen_cell(int x, int y) { return screen.pixels[GRID_TOP + 80 + y][GRID_LEFT + x]; }

    // Draws made between the look before cell k (row by row) and the next one.
    std::uint32_t draws_of_cell(std::size_t k) const {
        const auto& before = probe_.draws_before_look;
        const std::uint32_t end = k + 1 < before.size() ? before[k + 1] : draw_cell_calls;
        return end - before[k];
    }

    ProbeDisplay probe_;
};

struct SweepCase {
    const char* name;
    int n;
    int states;
    std::vector<std::vector<int>> before;  // [y][x]
    std::vector<std::vector<int>> after;
    std::vector<std::vector<int>> draws;   // how often each cell is drawn
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class AutomatonSweepCases : public AutomatonSweep, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(AutomatonSweepCases, AdvancesDrawsEachMatchAndReadsOnlyTheOldGrid) {
    const SweepCase& c = GetParam();
    load(c.n, c.states, c.before);

    EXPECT_FALSE(sweep_grid());

    EXPECT_EQ(look_count, static_cast<std::uint64_t>(c.n * c.n)) << "one look before every cell";
    ASSERT_EQ(probe_.draws_before_look.size(), static_cast<std::size_t>(c.n * c.n));
    for (int y = 0; y < c.n; ++y) {
        for (int x = 0; x < c.n; ++x) {
            SCOPED_TRACE("cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            EXPECT_EQ(next_grid[x][y], c.after[y][x]);
            EXPECT_EQ(current_grid[x][y], c.before[y][x]) << "the sweep writes only next_grid";
            EXPECT_EQ(draws_of_cell(static_cast<std::size_t>(y * c.n + x)), static_cast<std::uint32_t>(c.draws[y][x]));
            EXPECT_EQ(screen_cell(x, y), c.draws[y][x] > 0 ? colour_of(c.after[y][x]) : UNDRAWN);
        }
    }

    copy_back();
    for (int y = 0; y < c.n; ++y)
        for (int x = 0; x < c.n; ++x) EXPECT_EQ(current_grid[x][y], c.after[y][x]);
    EXPECT_EQ(look_count, static_cast<std::uint64_t>(c.n * c.n)) << "the copy-back does not look at the keyboard";
}

const std::vector<std::vector<int>> EXAMPLE_BEFORE = {{0, 1, 0}, {2, 0, 0}, {0, 0, 0}};
const std::vector<std::vector<int>> EXAMPLE_AFTER = {{1, 1, 1}, {0, 1, 0}, {0, 1, 0}};
// (0,1) matches all four neighbours; (2,1) stays although (2,0) just advanced.
const std::vector<std::vector<int>> EXAMPLE_DRAWS = {{1, 0, 1}, {4, 1, 0}, {0, 1, 0}};

INSTANTIATE_TEST_SUITE_P(
    Grids, AutomatonSweepCases,
    ::testing::Values(
        SweepCase{"worked_example", 3, 3, EXAMPLE_BEFORE, EXAMPLE_AFTER, EXAMPLE_DRAWS},
        SweepCase{"negative_states_act_as_magnitude", 3, -3, EXAMPLE_BEFORE, EXAMPLE_AFTER, EXAMPLE_DRAWS},
        SweepCase{"single_cell_is_its_own_neighbour", 1, 3, {{0}}, {{0}}, {{0}}},
        SweepCase{"single_cell_at_last_state", 1, 3, {{2}}, {{2}}, {{0}}},
        SweepCase{"single_cell_one_state", 1, 1, {{0}}, {{0}}, {{4}}},
        // Left and right are one cell, and so are up and down: each counts twice.
        SweepCase{"two_by_two", 2, 3, {{0, 1}, {2, 0}}, {{1, 1}, {0, 1}}, {{2, 0}, {4, 2}}},
        SweepCase{"one_state_matches_four_times", 3, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                  {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}},
        // Each wrap is the only match of one cell: (1,0) up, (4,1) right, (0,3) left, (3,4) down.
        SweepCase{"wraps_at_every_edge", 5, 4,
                  {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}},
                  {{1, 1, 1, 1, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 1, 1, 1, 1}},
                  {{1, 1, 1, 0, 1}, {0, 1, 0, 1, 1}, {1, 0, 0, 0, 1}, {1, 1, 0, 1, 0}, {1, 0, 1, 1, 1}}}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST_F(AutomatonSweep, OneStateLeavesThePictureAsItWas) {
    load(7, 1, std::vector<std::vector<int>>(7, std::vector<int>(7, 0)));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) draw_cell(0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    const Screen before = screen;
    draw_cell_calls = 0;
    EXPECT_FALSE(sweep_grid());
    EXPECT_EQ(draw_cell_calls, 4u * 49u);
    EXPECT_EQ(std::memcmp(before.pixels, screen.pixels, sizeof screen.pixels), 0);
}

class AutomatonSweepEmpty : public AutomatonSweep, public ::testing::WithParamInterface<int> {};

TEST_P(AutomatonSweepEmpty, NoLookNoDrawNoCopy) {
    grid_size = static_cast<std::int16_t>(GetParam());
    num_states = 3;
    current_grid[0][0] = 0;
    next_grid[0][0] = 2;  // copy_back would carry it over if it visited a cell
    current_grid[0][1] = next_grid[0][1] = 2;  // a neighbour (0,0) would match

    EXPECT_FALSE(sweep_grid());
    copy_back();

    EXPECT_EQ(look_count, 0u);
    EXPECT_TRUE(probe_.draws_before_look.empty());
    EXPECT_EQ(draw_cell_calls, 0u);
    EXPECT_EQ(current_grid[0][0], 0);
    EXPECT_EQ(next_grid[0][0], 2);
    EXPECT_EQ(screen_cell(0, 0), UNDRAWN);
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, AutomatonSweepEmpty, ::testing::Values(0, -1, -200));

// Random grids of several sizes against the rule computed from scratch, a
// cell's draws against its number of matching neighbours.
TEST_F(AutomatonSweep, AgreesWithTheRuleOnRandomGrids) {
    struct Shape {
        int n, states;
    };
    for (const Shape s : {Shape{5, 3}, Shape{11, 4}, Shape{16, 2}, Shape{37, 6}, Shape{200, 14}, Shape{13, -5}}) {
        SCOPED_TRACE("n=" + std::to_string(s.n) + " states=" + std::to_string(s.states));
        grid_size = static_cast<std::int16_t>(s.n);
        num_states = static_cast<std::int16_t>(s.states);
        const int m = s.states < 0 ? -s.states : s.states;
        for (int y = 0; y < MAX_GRID; ++y)
            for (int x = 0; x < MAX_GRID; ++x) screen.pixels[GRID_TOP + 80 + y][GRID_LEFT + x] = UNDRAWN;
        for (int y = 0; y < s.n; ++y)
            for (int x = 0; x < s.n; ++x) current_grid[x][y] = next_grid[x][y] = static_cast<std::int16_t>(random_number() % m);
        Cells cells = cells_of(current_grid, s.n);
        for (int cycle = 0; cycle < 3; ++cycle) {
            probe_.draws_before_look.clear();
            const std::uint64_t first_look = look_count;
            std::vector<int> matches;
            const Cells expected = model_cycle(cells, s.n, s.states, &matches);
            ASSERT_FALSE(sweep_grid());
            ASSERT_EQ(look_count - first_look, static_cast<std::uint64_t>(s.n * s.n));
            EXPECT_EQ(cells_of(next_grid, s.n), expected);
            for (std::size_t k = 0; k < matches.size(); ++k)
                ASSERT_EQ(draws_of_cell(k), static_cast<std::uint32_t>(matches[k])) << "cell " << k;
            copy_back();
            EXPECT_EQ(cells_of(current_grid, s.n), expected);
            cells = expected;
        }
        // Cells that never advanced keep the mark; every other shows its last state.
        for (int y = 0; y < s.n; ++y) {
            for (int x = 0; x < s.n; ++x) {
                if (screen_cell(x, y) != UNDRAWN) {
                    ASSERT_EQ(screen_cell(x, y), colour_of(current_grid[x][y]));
                }
            }
        }
    }
}

}  // namespace
