// The --report, --stats and --loop-gif writer, and the outcome line of a
// window's title or a page's bar: a reader of the run that follows the grid
// cycle by cycle through the capture point, never called by the logic. At the
// run's end it computes on past the run when the report or the GIF needs it.
#pragma once

#include "output/output_settings.h"

// An output writer of the program: subscribes for this run when one of its
// outputs, or the outcome line, is asked for.
void settle_writer(const OutputSettings& settings);
