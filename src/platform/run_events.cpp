#include "platform/run_events.h"

#include "machine/capture.h"
#include "display/display.h"
#include "machine/key_queue.h"
#include "machine/look_gate.h"
#include "machine/pace.h"
#include "machine/run_outcome.h"

namespace {

int sweep_cells = 0;  // the cycle's, from its start to its sweep's

// After its first pass the colour cycling's picture comes back every 16
// passes, and each pass is one look (the key test before it).
constexpr std::uint64_t PASSES_PER_LOOP = 16;

// Where nobody watches, the passes take no time: whole loops before the next
// scripted press (or a session's end) are left out, so that a press scripted
// far ahead cannot keep a headless run busy for hours. The run still ends on
// the same screen, at the same look.
void leave_out_unseen_loops() {
    if (display == nullptr || display->shows_the_run() || key_queue.count > 0) return;
    std::uint64_t due = 0;
    if (!display->next_scripted_look(due) || due <= look_count + 1) return;
    const std::uint64_t passes = due - 1 - look_count;  // the passes before that press's key test
    look_gate_skip(passes - passes % PASSES_PER_LOOP);
}

}  // namespace

void cycle_begins(int cells) {
    run_stand.before_sweep = true;
    sweep_cells = cells;
    pace_begin_cycle(cells);
    Capture capture{CaptureMoment::cycle_begins, look_count};
    capture.sweep_cells = cells;
    capture_fire(capture);
}

void cycle_stands(const CycleCells& cells) {
    if (cells.cycle == 1) set_run_parameters(cells.states, cells.cycles, cells.side);
    Capture capture{CaptureMoment::cycle_stands, look_count};
    capture.cells = &cells;
    capture_fire(capture);
}

void sweep_begins() {
    run_stand.before_sweep = false;
    Capture capture{CaptureMoment::sweep_begins, look_count};
    capture.sweep_cells = sweep_cells;
    capture_fire(capture);
}

void finish_begins(const CycleCells& cells) {
    Capture capture{CaptureMoment::finish_begins, look_count};
    capture.cells = &cells;
    capture_fire(capture);
}

void colour_cycling_pause() {
    capture_fire({CaptureMoment::colour_pass_done, look_count});
    pace_pause();
    leave_out_unseen_loops();
}

void before_final_clear() { capture_fire({CaptureMoment::before_final_clear, look_count}); }
