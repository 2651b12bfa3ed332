#include "app/run_start.h"

#include "machine/capture.h"
#include "platform/console.h"
#include "machine/key_queue.h"
#include "machine/look_gate.h"
#include "machine/pace.h"
#include "machine/program_exit.h"
#include "machine/screen.h"
#include "run/shared_state.h"

void start_run(const PlatformConfig& config, Display* d) {
    reset_shared_state();
    random_state = 1;
    console_reset();
    screen = Screen{};
    key_queue_clear();
    look_gate_reset();
    capture_reset();
    clear_output_failure();
    platform_config = config;
    display = d;
    pace_start(config.speed);
    if (d != nullptr) d->start_run();
}

void stop_run() {
    look_gate_close();
    capture_reset();
    display = nullptr;
}
