// The whole program behind main(): options, the display, the run.
#pragma once

#include "platform/display.h"

// Returns the exit status. make_window may be null (no window display built in).
int vorlix_main(int argc, const char* const* argv, WindowFactory make_window);
