// Start of the run: the display mode and the three parameters.
#pragma once

#include <span>

// Mode 18, else mode 16, else the message and the end of the program.
void select_display();

// From three or more words of the command line, else from the console dialogue;
// limits the size to MAX_GRID and writes the title line.
void read_parameters(std::span<const char* const> arguments);

// select_display, read_parameters, init_grids, run_cycles.
void program_entry(std::span<const char* const> arguments);
