/*
 * Ends the run in two ways: by throwing ProgramExit, or, once the display is lost, by leaving the
 * process without unwinding. Both fire the abrupt-end capture first, and the noted output failure
 * turns the second way's status into 4.
 */
#include "machine/program_exit.h"

#include <cstdio>
#include <cstdlib>

#include "machine/capture.h"
#include "machine/look_gate.h"

namespace {

bool output_failed = false;

}  // namespace

void end_run_abruptly(int status) {
    Capture end{CaptureMoment::abrupt_end, look_count};
    end.in_look = look_gate_calling();
    end.status = status;
    capture_fire(end);
    throw ProgramExit{status};
}

void note_output_failure() { output_failed = true; }
bool output_failure_noted() { return output_failed; }
void clear_output_failure() { output_failed = false; }

void end_program_display_lost(const char* display_name) {
    std::fprintf(stderr, "vorlix: lost the connection to the display server %s\n",
                 display_name != nullptr ? display_name : "");
    Capture end{CaptureMoment::abrupt_end, look_count};
    end.in_look = look_gate_calling();
    end.status = 1;
    capture_fire(end);
    capture_fire({CaptureMoment::run_over, look_count});
    // _Exit need not flush stdio and runs no destructors, so buffered text would be lost without
    // these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // Read only after both captures, since a failure noted during them must count.
    std::_Exit(output_failure_noted() ? 4 : 1);
}
