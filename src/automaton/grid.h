// The random start pattern.
#pragma once

// Fills the used square of both grids, row by row, and draws every cell.
void init_grids();
