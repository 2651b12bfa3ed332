// Explore mode without a window: the board run for a number of generations,
// then its outputs.
#pragma once

#include <string>

#include "explore_mode/explore_settings.h"
#include "explore_mode/explore_writers.h"

struct ExploreBatch {
    ExploreSettings settings;
    std::string screenshot;  // the board alone at the end, one pixel a cell; empty for none
    std::string gif;         // the run, on its own clock; empty for none
    int gif_fps = 25;
    int speed = 0;           // generations a second of the GIF's clock; 0: 60; EXPLORE_SPEED_MAX: one a frame
    ExploreFollowing following;  // the settle report, the statistics, the loop GIF
};

// The exit status: 0, or 4 when an output could not be written (said on standard error).
int run_explore_batch(const ExploreBatch& batch, const ExploreWriters& writers);
