// The pace of explore mode: generations a second up to the display's
// refresh rate, then generations a frame.
#pragma once

#include <string>
#include <vector>

struct ExplorePace {
    int generations = 1;
    bool per_frame = true;  // false: a second
    bool operator==(const ExplorePace&) const = default;
};

// "10 a second", "30 a frame".
std::string pace_text(ExplorePace pace);

// Slowest first: the rates a second below the refresh rate, then a frame.
std::vector<ExplorePace> pace_ladder(int refresh_hz);

// Where the run starts: one generation a frame.
constexpr ExplorePace DEFAULT_PACE{1, true};
