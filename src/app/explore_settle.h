// Explore mode's settle outputs (--report, --stats, --loop-gif) over the
// settle readers, linked into the executable beside the core as its other
// writers are.
#pragma once

#include "explore_mode/explore_writers.h"

bool search_explore_settling(int width, int height, int states, std::uint32_t seed, const std::atomic<bool>& stop,
                             std::string& words);

std::unique_ptr<ExploreFollower> follow_explore_board(const ExploreFollowing& following, int width, int height,
                                                      int states, std::uint32_t seed, std::string& error);
