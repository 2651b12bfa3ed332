// The GIF's frame clock: the run's own time, where each tick falls in the
// sweeps and in the finish, and delays that carry their rounding.
#include <gtest/gtest.h>

#include <vector>

#include "output/gif/gif_clock.h"

namespace {

TEST(GifClock, TicksAreRoundedToCentisecondsWithoutDrift) {
    struct Case {
        int fps;
        std::vector<std::uint64_t> cs;  // ticks 0, 1, 2, ...
    };
    const Case cases[] = {
        {25, {0, 4, 8, 12}},
        {50, {0, 2, 4, 6}},
        {3, {0, 33, 67, 100, 133, 167, 200}},
        {7, {0, 14, 29, 43, 57, 71, 86, 100}},
        {1, {0, 100, 200}},
    };
    for (const auto& c : cases) {
        const GifClock clock(c.fps, 60);
        for (std::size_t k = 0; k < c.cs.size(); ++k) EXPECT_EQ(clock.tick_cs(k), c.cs[k]) << c.fps << " fps, tick " << k;
        EXPECT_EQ(clock.tick_cs(static_cast<std::uint64_t>(c.fps) * 3600), 360000u) << "an hour is an hour";
    }
}

// Drives a clock through sweeps and returns (sweep, cells done) of each frame taken.
std::vector<std::pair<int, std::int64_t>> sweep_frames(GifClock& clock, int sweeps, std::int64_t cells) {
    std::vector<std::pair<int, std::int64_t>> frames;
    for (int s = 1; s <= sweeps; ++s) {
        clock.begin_sweep(cells);
        for (std::int64_t at = clock.next_capture_cells(); at >= 0; at = clock.next_capture_cells()) {
            frames.emplace_back(s, at);
            clock.take_in_sweep(at);
        }
    }
    return frames;
}

TEST(GifClock, ATickInASweepFallsAtItsFractionOfTheCells) {
    // 60 cycles a second, 25 frames: tick 1 (0.04 s) is 0.4 into sweep 3
    // (0.0333 to 0.05 s), tick 2 (0.08 s) 0.8 into sweep 5.
    GifClock clock(25, 60);
    const auto frames = sweep_frames(clock, 6, 10000);
    const std::vector<std::pair<int, std::int64_t>> expected = {{1, 0}, {3, 4000}, {5, 8000}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(clock.next_tick(), 3u);
}

TEST(GifClock, UnpacedRunsKeepSixtySweepsASecond) {
    GifClock unpaced(25, 0), sixty(25, 60);
    EXPECT_EQ(sweep_frames(unpaced, 30, 400), sweep_frames(sixty, 30, 400));
}

TEST(GifClock, ASlowSweepHoldsManyTicksAndTicksAtOnePointAreOneFrame) {
    // One cycle a second at 50 frames: 50 ticks in the sweep of 100 cells, one every 2 cells.
    GifClock slow(50, 1);
    const auto frames = sweep_frames(slow, 1, 100);
    ASSERT_EQ(frames.size(), 50u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].second, static_cast<std::int64_t>(2 * i));
    // Four cells and 50 ticks: the frames fall only where a cell is done.
    GifClock tiny(50, 1);
    const std::vector<std::pair<int, std::int64_t>> expected = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
    EXPECT_EQ(sweep_frames(tiny, 1, 4), expected);
    EXPECT_EQ(tiny.next_tick(), 50u) << "every tick of the slot is passed";
}

TEST(GifClock, ASweepOfNoCellsTakesItsTicksAtItsStart) {
    GifClock clock(50, 2);  // 25 ticks in each slot
    clock.begin_sweep(0);
    EXPECT_EQ(clock.next_capture_cells(), 0);
    EXPECT_EQ(clock.take_in_sweep(0), 0u);
    EXPECT_EQ(clock.next_capture_cells(), -1);
    EXPECT_EQ(clock.next_tick(), 25u);
    clock.begin_sweep(-5);
    EXPECT_EQ(clock.next_capture_cells(), 0);
    EXPECT_EQ(clock.take_in_sweep(0), 25u);
    EXPECT_EQ(clock.next_tick(), 50u);
}

TEST(GifClock, TheFinishShowsSixteenPassesOfATenthOfASecondEach) {
    // 99 sweeps at 60 a second end at 1.65 s; the first tick after them is
    // tick 42 (1.68 s), where the passes begin: 10 cs each, one frame each.
    GifClock clock(25, 60);
    sweep_frames(clock, 99, 10000);
    EXPECT_EQ(clock.next_tick(), 42u);
    std::vector<std::uint64_t> starts;
    for (int pass = 1; pass <= 20; ++pass) {
        std::uint64_t cs = 0;
        if (clock.take_pass(pass, &cs)) starts.push_back(cs);
    }
    ASSERT_EQ(starts.size(), 16u) << "passes beyond the loop show nothing";
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], 168u + 10 * i) << "pass " << i + 1;
    EXPECT_EQ(clock.finish_end_cs(), 328u);
}

// The frame rate decides the sweeps' frames only: at 4 frames a second, or 7,
// every pass still has its 10 cs, so the loop beats evenly.
TEST(GifClock, EveryPassHasItsOwnFrameAtAnyFrameRate) {
    struct Case {
        int fps, speed, sweeps;
        std::uint64_t first_cs;  // the first tick at or after the sweeps' end
    };
    const Case cases[] = {{4, 60, 0, 0}, {4, 60, 5, 25}, {7, 60, 5, 14}, {25, 30, 3, 12}, {50, 10000, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.sweeps) + " sweeps at " + std::to_string(c.speed));
        GifClock clock(c.fps, c.speed);
        sweep_frames(clock, c.sweeps, 100);
        for (int pass = 1; pass <= 16; ++pass) {
            std::uint64_t cs = 0;
            ASSERT_TRUE(clock.take_pass(pass, &cs));
            EXPECT_EQ(cs, c.first_cs + 10u * static_cast<std::uint64_t>(pass - 1));
        }
        EXPECT_EQ(clock.finish_end_cs(), c.first_cs + 160);
    }
}

}  // namespace
