// The loop over cycles: status lines, a sweep and the copy-back each.
#pragma once

// Runs num_cycles - 1 sweeps, then the finish; Esc or F10 go to the shut-down.
void run_cycles();

void write_status_lines();
