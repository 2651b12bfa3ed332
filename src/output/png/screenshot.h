// The --screenshot writer: subscribes to the capture point and writes the
// screen as an indexed PNG once, at the end of the run, just before the
// shut-down clears it (or when the run ends abruptly).
#pragma once

#include "output/output_settings.h"

// An output writer of the program (ProgramParts): subscribes for this run
// when the options name a file.
void screenshot_writer(const OutputSettings& settings);
