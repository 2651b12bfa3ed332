// The PNG and GIF writers of explore mode, over the program's own (linked
// into the executable beside the core, as the other writers are).
#pragma once

#include "explore_mode/explore_writers.h"

extern const ExploreWriters EXPLORE_FILE_WRITERS;
