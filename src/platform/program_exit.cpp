#include "platform/program_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/capture.h"
#include "platform/look_gate.h"

namespace {

bool output_failed = false;

}  // namespace

void end_run_abruptly(int status) {
    capture_fire({CaptureMoment::abrupt_end, look_count});
    throw ProgramExit{status};
}

void note_output_failure() { output_failed = true; }

void end_program_display_lost(const char* display_name) {
    std::fprintf(stderr, "vorlix: lost the connection to the display server %s\n",
                 display_name != nullptr ? display_name : "");
    capture_fire({CaptureMoment::abrupt_end, look_count});
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(output_failed ? 4 : 1);
}
