// What the command line asks of explore mode: the board, the run and how
// many threads the kernel may use.
#pragma once

#include <cstdint>

struct ExploreSettings {
    bool on = false;
    int width = 0;   // 0: the window's usable area, or 1920 x 1080 without a window
    int height = 0;
    int states = 16;
    std::uint32_t seed = 0;
    int threads = 0;  // 0: every core
    bool generations_given = false;
    std::uint64_t generations = 0;  // headless: how many to run
};

// --speed=max: the fastest pace; a headless GIF then shows every generation.
constexpr int EXPLORE_SPEED_MAX = -1;

// The board of a run without a window when --board is not given.
constexpr int HEADLESS_BOARD_WIDTH = 1920;
constexpr int HEADLESS_BOARD_HEIGHT = 1080;
