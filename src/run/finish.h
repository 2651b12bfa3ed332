// The end of the run.
#pragma once

// The finishing line, then the colours cycle until a key press; ends in shut_down.
[[noreturn]] void finish_run();

// Takes the waiting key press, clears the screen, gives the display back, ends.
[[noreturn]] void shut_down();
