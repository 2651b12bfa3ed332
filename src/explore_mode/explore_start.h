// How a display starts explore mode: what the command line asked, and the
// writers of its files.
#pragma once

#include <string>

#include "explore_mode/explore_settings.h"
#include "explore_mode/explore_writers.h"

struct ExploreStart {
    ExploreSettings settings;
    int speed = 0;            // --speed: the pace to start at, generations a second; 0 for the default, EXPLORE_SPEED_MAX the fastest
    bool fullscreen = false;
    std::string screenshot;   // the board alone when the run ends; empty for none
    std::string gif;          // the view from the start to the end; empty for none
    const ExploreWriters* writers = nullptr;
};

// A display's explore run; the exit status.
using ExploreRunner = int (*)(const ExploreStart& start);
