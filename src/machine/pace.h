// Pacing: cycles per second, each sweep spread evenly over its time slot. It
// changes only when things happen, never what or in which order. A client of
// the look gate; the logic reaches it through run_events.h.
#pragma once

// A new run (after the look gate's reset); 0: unpaced, as fast as the machine goes.
void pace_start(int cycles_per_second);

// Before each sweep, with the number of cells it visits: waits for the start
// of the cycle's slot, then asks the look gate for the sweep's first check.
void pace_begin_cycle(int cells);

// The pause between two colour-cycling passes: sleeps 0.1 s on a display
// that shows the run, whatever the speed (no display shows colours faster,
// and counting instead would burn a core and strobe), 0.34 s with --calm;
// none on one that does not.
void pace_pause();

// True while pace_begin_cycle waits for the start of a sweep's slot: the next
// look comes only after that sweep's status lines.
bool pace_waiting_for_slot();
