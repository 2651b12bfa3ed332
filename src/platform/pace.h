// Pacing: cycles per second, each sweep spread evenly over its time slot.
// It changes only when things happen, never what or in which order.
#pragma once

#include <cstdint>

// 0: unpaced (as fast as the machine goes).
void pace_start(int cycles_per_second);
bool pace_active();

// Called before each sweep with the number of cells it visits: waits for the
// start of the cycle's slot.
void pace_begin_cycle(int cells);

// From the look gate: holds the sweep back until its share of the slot is due.
void pace_on_look(std::uint64_t look);
std::uint64_t pace_next_look();

// The pause between two colour-cycling passes: sleeps 0.1 s when paced.
// False when unpaced; the caller then pauses by counting.
bool pace_pause();
