/*
 * Ends a run by exception, and keeps a flag that output failed until it is cleared.
 */
#include "platform/program_exit.h"

#include "platform/capture.h"
#include "platform/look_gate.h"

namespace {
bool output_failed = false;
}

void end_run_abruptly(int status) {
    Capture end{CaptureMoment::abrupt_end, look_count};
    end.in_look = look_gate_calling();
    end.status = status;
    // Fired first, so the capture point has the status before the stack unwinds.
    capture_fire(end);
    throw ProgramExit{status};
}

void note_output_failure() { output_failed = true; }
bool output_failure_noted() { return output_failed; }
void clear_output_failure() { output_failed = false; }
