#include "platform/run_events.h"

#include "platform/capture.h"
#include "platform/look_gate.h"
#include "platform/pace.h"

void cycle_begins(int cells) {
    pace_begin_cycle(cells);
    capture_fire({CaptureMoment::cycle_begins, look_count});
}

void sweep_begins() { capture_fire({CaptureMoment::sweep_begins, look_count}); }

void colour_cycling_pause() {
    capture_fire({CaptureMoment::colour_pass_done, look_count});
    pace_pause();
}

void before_final_clear() { capture_fire({CaptureMoment::before_final_clear, look_count}); }
