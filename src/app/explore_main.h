// The program's explore mode: its checks before any display, then the batch
// run without a window, or the window's (or the page's) run.
#pragma once

#include "app/options.h"
#include "app/program.h"

// The exit status; usage errors through usage_error, which returns 2.
int explore_main(const Options& options, const ProgramParts& parts, int (*usage_error)(const std::string& message));
