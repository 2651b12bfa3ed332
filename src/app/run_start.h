// The start and the stop of a run: one reset of every module's state, used
// alike by the program, the tests, the fuzz targets and the benchmark.
#pragma once

#include "display/display.h"

// Puts the logic and the platform back to the state of program start,
// installs the display (may be null: then no mode can be set) and lets it,
// and the pace, join the look gate. Output writers subscribe after this.
void start_run(const PlatformConfig& config, Display* d);

// Uninstalls the display (its owner gives it back) and ends the clients'
// and writers' part in the run; the screen, the grids and the look count stay
// as the run left them.
void stop_run();
