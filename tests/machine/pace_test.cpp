// Pacing changes when things happen, never what: a paced headless run ends on
// the very screen of the unpaced one, after at least the time its slots take.
// And the schedule itself, on a clock of the test's own: each sweep spread
// evenly over its slot through the look gate, nothing after it, and a fresh
// start after the machine fell behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "testkit/run_helpers.h"
#include "platform/console.h"
#include "platform/run_events.h"
#include "app/run_start.h"

namespace {

using namespace std::chrono_literals;

struct PaceCase {
    const char* name;
    int speed;
    std::vector<std::string> words;
    double least_seconds;  // the slots and pauses the paced run must wait through
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

const PaceCase PACE_CASES[] = {
    {"plain_run", 200, {"8", "30", "60"}, 28 / 200.0},
    // Help, a freeze and a quit at exact looks land on the same cells.
    {"keys_mid_sweep", 40, {"--keys=500:F1,4000:F5,4000:F6,6000:F2,9000:Esc", "8", "10", "60"}, 2 / 40.0},
    // Three passes; their pauses take no time where nothing is shown.
    {"colour_cycling", 100, {"--keys=" + look(2 * 1600 + 5, "a"), "14", "3", "40"}, 1 / 100.0},
    {"empty_grid_still_paced_per_cycle", 100, {"8", "6", "0"}, 4 / 100.0},
};

class PacedRun : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PacedRun, EndsOnTheUnpacedScreen) {
    const PaceCase& c = GetParam();
    const FinishedRun unpaced = finished_run(c.words);
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "--speed=" + std::to_string(c.speed));
    const auto start = std::chrono::steady_clock::now();
    const FinishedRun paced = finished_run(words);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    ASSERT_EQ(paced.run.status, unpaced.run.status);
    ASSERT_FALSE(paced.run.screen.pixels.empty());
    EXPECT_TRUE(paced.run.screen.pixels == unpaced.run.screen.pixels);
    EXPECT_EQ(paced.looks, unpaced.looks);
    EXPECT_EQ(paced.current, unpaced.current);
    EXPECT_EQ(paced.next, unpaced.next);
    // Sleeps never end early, so this holds however loaded the machine is.
    EXPECT_GE(took.count(), c.least_seconds) << "the run was not paced";
}

INSTANTIATE_TEST_SUITE_P(Table, PacedRun, ::testing::ValuesIn(PACE_CASES),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A display whose time stands still unless the pace sleeps (the run computes
// in no time) or the test moves it on; it notes every sleep.
class FakeClock final : public Display {
public:
    struct Sleep {
        std::uint64_t look;
        Clock::duration until;  // since the clock's start
        bool operator==(const Sleep&) const = default;
    };
    std::vector<Sleep> sleeps;
    Clock::time_point time{};
    bool shown = true;

    bool shows_the_run() const override { return shown; }
    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}
    bool wait_for_key() override { return false; }
    int read_console_line(char* /*buffer*/, int /*capacity*/) override { return 0; }
    Clock::time_point now() override { return time; }
    void sleep_until(Clock::time_point when) override {
        sleeps.push_back({look_count, when - Clock::time_point{}});
        time = std::max(time, when);
    }
};

void PrintTo(const FakeClock::Sleep& s, std::ostream* os) {
    *os << "look " << s.look << " until " << std::chrono::duration<double, std::milli>(s.until).count() << " ms";
}

// 10 cycles a second: a slot of 100 ms, checked every 4 ms, so a sweep of
// 1000 cells is checked every 40 cells.
constexpr int SPEED = 10;
constexpr int CELLS = 1000;
constexpr int STRIDE = 40;

class PaceSchedule : public ::testing::Test {
protected:
    void SetUp() override {
        start_run(MachineSettings{.speed = SPEED}, &clock_);
    }
    void TearDown() override { stop_run(); }

    // One cycle: its start, then a look before each cell.
    void cycle() {
        cycle_begins(CELLS);
        for (int k = 0; k < CELLS; ++k) poll_key();
    }

    // The sleeps of a sweep whose slot starts at slot_start and whose first look is first + 1.
    static std::vector<FakeClock::Sleep> sweep_sleeps(std::uint64_t first, Clock::duration slot_start) {
        std::vector<FakeClock::Sleep> s;
        for (int done = STRIDE; done < CELLS; done += STRIDE)
            s.push_back({first + static_cast<std::uint64_t>(done), slot_start + 100ms * done / CELLS});
        return s;
    }

    FakeClock clock_;
};

TEST_F(PaceSchedule, SpreadsEachSweepEvenlyOverItsSlot) {
    cycle();
    EXPECT_EQ(clock_.sleeps, sweep_sleeps(0, 0ms)) << "a check every 40 looks, each due at its share of the slot";
    EXPECT_EQ(service_look, LOOK_NEVER) << "once the sweep is done the pace asks for no look";

    // The next cycle waits for the start of its own slot, then spreads its sweep over it.
    clock_.sleeps.clear();
    cycle();
    std::vector<FakeClock::Sleep> expected = {{CELLS, 100ms}};
    const auto second = sweep_sleeps(CELLS, 100ms);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(clock_.sleeps, expected);
}

TEST_F(PaceSchedule, NothingIsHeldBackAfterTheSweep) {
    cycle();
    clock_.sleeps.clear();
    // The finish looks on with key_waiting, and a quit may leave looks behind: none of them is paced.
    for (int i = 0; i < 3 * CELLS; ++i) poll_key();
    for (int i = 0; i < 20; ++i) key_waiting();
    EXPECT_TRUE(clock_.sleeps.empty());
}

TEST_F(PaceSchedule, AfterFallingBehindTheNextSlotStartsNow) {
    cycle();
    clock_.time += 350ms - 96ms;  // the machine stalled: 3.5 slots since the first began
    clock_.sleeps.clear();
    cycle();
    EXPECT_EQ(clock_.sleeps, sweep_sleeps(CELLS, 350ms)) << "no catching up: the slot starts when the cycle does";
}

}  // namespace

namespace {

// The colour-cycling pause is 0.1 s on a display that shows the run, at every
// speed (unpaced too: no display shows colours faster), and none on one that
// shows nothing.
TEST(ColourCyclingPause, LastsATenthOfASecondWhereShownAtEverySpeedAndNoTimeElsewhere) {
    // --calm holds each pause to 0.34 s: never more than 3 passes in a second.
    for (const bool calm : {false, true}) {
        for (const int speed : {0, 1, 60, 10000}) {
            for (const bool shown : {true, false}) {
                SCOPED_TRACE("speed " + std::to_string(speed) + (shown ? ", shown" : ", not shown") +
                             (calm ? ", calm" : ""));
                FakeClock clock;
                clock.shown = shown;
                start_run(MachineSettings{.speed = speed, .calm = calm}, &clock);
                clock.time += 5s;
                colour_cycling_pause();
                colour_cycling_pause();
                stop_run();
                const auto pause = calm ? 340ms : 100ms;
                if (shown)
                    EXPECT_EQ(clock.sleeps, (std::vector<FakeClock::Sleep>{{0, 5s + pause}, {0, 5s + 2 * pause}}));
                else
                    EXPECT_TRUE(clock.sleeps.empty());
            }
        }
    }
}

}  // namespace
