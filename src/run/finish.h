// The end of the run.
#pragma once

#include <cstdint>

// A cell's value after one colour-cycling pass.
inline std::int16_t next_colour_value(std::int16_t value) { return static_cast<std::int16_t>((value + 1) % 16); }

// The finishing line, then the colours cycle until a key press; ends in shut_down.
[[noreturn]] void finish_run();

// Takes the waiting key press, clears the screen, gives the display back, ends.
[[noreturn]] void shut_down();
