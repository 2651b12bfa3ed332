/*
 * Clears the global state that one run leaves behind before wiring in the next, and detaches the
 * display once the run ends.
 */
#include "app/run_start.h"

#include "machine/capture.h"
#include "platform/console.h"
#include "machine/key_queue.h"
#include "machine/look_gate.h"
#include "machine/pace.h"
#include "machine/program_exit.h"
#include "machine/screen.h"
#include "run/shared_state.h"

void start_run(const MachineSettings& settings, Display* d, std::span<const ScriptedPress> presses) {
    reset_shared_state();
    random_state = 1;
    console_reset();
    screen = Screen{};
    key_queue_clear();
    // Comes before the pace, the key script and the display join the gate below; a later reset
    // would drop them.
    look_gate_reset();
    capture_reset();
    clear_output_failure();
    machine_settings = settings;
    display = d;
    pace_start(settings.speed);
    key_script_play(presses);
    if (d != nullptr) d->start_run();
}

void stop_run() {
    look_gate_close();
    capture_reset();
    display = nullptr;
}
