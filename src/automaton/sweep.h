// One cycle of the automaton: a cell moves to the next state when a side
// neighbour (on the torus) already holds it.
#pragma once

// Visits every cell once, polling the keyboard before each. True when the
// run is to end now (Esc or F10); the sweep then stops where it is.
bool sweep_grid();

// Makes the new states current, and writes the readout block when it is due.
void copy_back();
