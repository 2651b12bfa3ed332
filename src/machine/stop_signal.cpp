#include "machine/stop_signal.h"

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <utility>

#include "machine/look_gate.h"
#include "machine/program_exit.h"

namespace {

// The handler only notes the signal; the run looks at the note.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void note_stop_signal(int) { stop_requested = 1; }

constexpr std::uint64_t LOOKS_PER_CHECK = 4096;  // a few microseconds of sweep

bool caught = false;
struct sigaction old_int {};
struct sigaction old_term {};
int client = -1;

void at_look(void* /*context*/) {
    end_run_if_stop_signal();
    look_gate_ask(client, look_count + LOOKS_PER_CHECK);
}

}  // namespace

void stop_signals_catch() {
    stop_requested = 0;
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for input returns, and the note is seen
    for (auto [number, old] : {std::pair{SIGINT, &old_int}, std::pair{SIGTERM, &old_term}}) {
        sigaction(number, nullptr, old);
        if (old->sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
    }
    caught = true;
    // Every key_waiting too: the colour cycling looks once a pass.
    client = look_gate_join(at_look, nullptr, true);
    look_gate_ask(client, look_count + LOOKS_PER_CHECK);
}

void stop_signals_release() {
    if (!caught) return;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    caught = false;
}

void end_run_if_stop_signal() {
    if (caught && stop_requested != 0) end_run_abruptly(0);
}
