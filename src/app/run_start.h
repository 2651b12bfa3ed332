// The start and the stop of a run: one reset of every module's state, used
// alike by the program, the tests, the fuzz targets and the benchmark.
#pragma once

#include <span>

#include "display/display.h"
#include "machine/key_script.h"
#include "machine/run_settings.h"

// Puts the logic and the platform back to the state of program start,
// installs the settings and the display (may be null: then no mode can be
// set), and lets the pace, the key script of these presses (which must
// outlive the run) and the display join the look gate, in that order.
// Output writers subscribe after this.
void start_run(const MachineSettings& settings, Display* d, std::span<const ScriptedPress> presses = {});

// Uninstalls the display (its owner gives it back) and ends the clients'
// and writers' part in the run; the screen, the grids and the look count stay
// as the run left them.
void stop_run();
