// A state's colour and the finish's colour cycling, defined once: the run
// draws its passes on the screen, the GIF writer the passes a run did not
// get to, on a copy.
#pragma once

#include <cstdint>

// A state's colour, (3 x state) mod 16, taken from the exact product so it is
// always 0 to 15.
inline std::int16_t cell_colour(std::int16_t state) { return static_cast<std::int16_t>((3 * static_cast<int>(state)) & 15); }

// A cell's value after one colour-cycling pass.
inline std::int16_t next_colour_value(std::int16_t value) { return static_cast<std::int16_t>((value + 1) % 16); }

// One pass over the side x side cells, row by row: each drawn as its value
// stands (draw(value, x, y)), then moved on one colour. cell(x, y) gives the
// cell's value to change.
template <typename Cell, typename Draw>
inline void colour_pass(std::int16_t side, Cell&& cell, Draw&& draw) {
    for (std::int16_t y = 0; y < side; ++y) {
        for (std::int16_t x = 0; x < side; ++x) {
            std::int16_t& value = cell(x, y);
            const std::int16_t v = value;
            draw(v, x, y);
            value = next_colour_value(v);
        }
    }
}
