// Where the run stands, told to the platform by the logic. The platform
// paces the run by it and fires the capture point (machine/capture.h) at
// these moments; nothing here changes what the run computes, draws or reads.
#pragma once

#include "machine/colour_cycling.h"
#include "machine/cycle_cells.h"

// Before each sweep, with the number of cells it visits: waits for the start
// of the cycle's time slot when paced.
void cycle_begins(int cells);

// The cycle's status lines are written and its sweep begins.
void sweep_begins();

// The finish begins: the colours cycle over these cells from now on, each
// pass moving them on in place, to the end of the run.
void finish_begins(const CycleCells& cells);

// The pause between two colour-cycling passes: 0.1 s where the run is shown,
// at every speed; none where nothing is shown.
void colour_cycling_pause();

// The shut-down is about to clear the screen: the picture the run ends with.
void before_final_clear();

// The grid stands complete for a cycle: the start pattern as cycle 1, then
// each cycle after its copy-back, the last one included. The cells stay as
// they are until the next such moment (or the end of the run).
void cycle_stands(const CycleCells& cells);
