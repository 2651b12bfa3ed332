// The end of the program from wherever it stands.
#pragma once

// Thrown by exit_program and by an abrupt end; unwinds to the program's
// start (vorlix_main), which returns the status.
struct ProgramExit {
    int status;
};

// Ends the run at once because the display went away or can give no more
// (a closed window, a key script spent during a freeze). The capture point
// sees the screen first, so a screenshot is still written.
[[noreturn]] void end_run_abruptly(int status);

// An output file could not be written at the end (the writer has said why):
// the program's exit status is then 4.
void note_output_failure();
bool output_failure_noted();
void clear_output_failure();

// The display server went away: nothing may unwind through the display
// library that lost it, so the capture point sees the run end here, the
// outputs are written from the screen in memory, and the process ends with
// status 1 (4 when an output could not be written).
[[noreturn]] void end_program_display_lost(const char* display_name);
