#include "platform/program_exit.h"

#include "platform/capture.h"
#include "platform/look_gate.h"

void end_run_abruptly(int status) {
    capture_fire({CaptureMoment::abrupt_end, look_count});
    throw ProgramExit{status};
}
