// The --gif writer: takes the screen at each tick of the run's own clock
// (gif_clock.h) through the capture point and the look gate, and writes it
// as an animated GIF (gif_encoder.h). A leaf: the logic never calls it. It
// reads the shared state (grid size, offset, the final states) only to find
// the grid's square and to show the finish's full loop of colours.
#pragma once

#include "output/output_settings.h"

// An output writer of the program: subscribes for this run when --gif names a file.
void gif_writer(const OutputSettings& settings);
