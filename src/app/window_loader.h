// Loads the window display (window_module.cpp) when a run asks for a window,
// so that a headless run never loads SDL.
#pragma once

#include <memory>

#include "display/display.h"
#include "explore_mode/explore_start.h"

// Null, with the reason on standard error, when the module cannot be loaded.
std::unique_ptr<Display> load_window_display(const ViewSettings& settings);

// Explore mode in the window (explore_window.cpp); 1 when the module cannot be loaded.
int run_explore_window(const ExploreStart& start);
