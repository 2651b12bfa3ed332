// The state the whole program shares, static for the run; nothing is allocated.
#pragma once

#include <cstdint>

#include "automaton/state_grid.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/run_events.h"

constexpr std::int16_t GRID_LEFT = 350;  // screen position of cell (0, 0) before y_offset
constexpr std::int16_t GRID_TOP = 40;

extern StateGrid current_grid;
extern StateGrid next_grid;

extern std::int16_t num_states;
extern std::int16_t num_cycles;
extern std::int16_t grid_size;
extern std::int16_t y_offset;      // 80 in the 480-line mode, 0 in the 350-line one
extern std::int16_t cycle_count;
extern std::int16_t matrix_on;
extern std::int16_t matrix_cycle;
extern KeyCode last_key;

// Every positioned line of text is formatted here first.
extern char text_line[80];

// The divisor of the state arithmetic: num_states, with 0 acting as 1 (so
// every state is 0). value % -n equals value % n, so the magnitude serves.
inline int state_modulus() { return num_states == 0 ? 1 : (num_states < 0 ? -num_states : num_states); }

// value mod modulus. A sweep's target is almost always below the modulus or
// the modulus itself; no division is needed then.
inline std::int16_t remainder_by(int value, int modulus) {
    if (value >= 0 && value <= modulus) return static_cast<std::int16_t>(value == modulus ? 0 : value);
    return static_cast<std::int16_t>(value % modulus);
}

// value mod num_states.
inline std::int16_t state_remainder(int value) { return remainder_by(value, state_modulus()); }

// Calls of draw_cell since the reset: a cell drawn twice in one colour looks
// the same on the screen, so tests count the calls here.
extern std::uint32_t draw_cell_calls;

// Inline: the sweep draws almost every cell of every cycle, most of them twice.
inline void draw_cell(std::int16_t state, std::int16_t x, std::int16_t y) {
    ++draw_cell_calls;
    set_color(cell_colour(state));
    set_pixel(static_cast<std::int16_t>(GRID_LEFT + x), static_cast<std::int16_t>(GRID_TOP + y_offset + y));
}

// Back to the state of program start (for a new run in the same process).
void reset_shared_state();
