// Numeric readout of the upper-left 10 x 10 cells: a frame about them on the
// picture, headings left of the grid, one three-character field per cell.
#pragma once

#include <cstdint>

// Frame and headings; nothing unless matrix_on is 1.
void draw_matrix_frame();

// One cell's state in its field; four or more characters show as ***.
void print_matrix_value(std::int16_t x, std::int16_t y, std::int16_t state);
