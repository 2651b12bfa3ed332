// A short line about the run's outcome for what stands around the program's
// screen (the window's title, the page's bar), never on the screen itself.
// Its writer sets it once it knows; a display shows it when it changes.
#pragma once

#include <cstdint>

// Takes a copy of text (cut at 127 bytes); "" clears it.
void set_run_outcome(const char* text);
// The line, "" when there is none.
const char* run_outcome();
// Counts the changes (of the parameters too), so that a display can tell a
// new line cheaply.
std::uint32_t run_outcome_changes();

// The run's parameters as it took them, once known ("16 states, 600 cycles,
// size 200"); "" before.
void set_run_parameters(int states, int cycles, int size);
const char* run_parameters();
// The same as numbers; false before they are known.
bool run_parameter_values(int& states, int& cycles, int& size);
