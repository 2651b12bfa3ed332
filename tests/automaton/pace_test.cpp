// Pacing changes when things happen, never what: a paced headless run ends on
// the very screen of the unpaced one, after at least the time its slots take.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "automaton/run_helpers.h"

namespace {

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
    // Three passes and their pauses of 0.1 s.
    {"colour_cycling", 100, {"--keys=" + look(2 * 1600 + 5, "a"), "14", "3", "40"}, 1 / 100.0 + 3 * 0.1},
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
