#include "machine/stop_signal.h"

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <iterator>

#include "machine/look_gate.h"
#include "machine/program_exit.h"

namespace {

constexpr int STOP_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2};
constexpr std::size_t COUNT = std::size(STOP_SIGNALS);

// The handler only notes the signal; the run looks at the note.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void note_stop_signal(int) { stop_requested = 1; }

constexpr std::uint64_t LOOKS_PER_CHECK = 4096;  // a few microseconds of sweep

bool caught = false;
bool watching = false;  // the run is on: a note ends it
struct sigaction old_actions[COUNT] {};
bool taken[COUNT] = {};  // false: ignored when the program started, left so
int client = -1;

void at_look(void* /*context*/) {
    end_run_if_stop_signal();
    look_gate_ask(client, look_count + LOOKS_PER_CHECK);
}

void install(int flags) {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int number : STOP_SIGNALS) sigaddset(&action.sa_mask, number);
    action.sa_flags = flags;
    for (std::size_t i = 0; i < COUNT; ++i)
        if (taken[i]) sigaction(STOP_SIGNALS[i], &action, nullptr);
}

}  // namespace

bool stop_signals_catch() {
    if (caught) return false;
    stop_requested = 0;
    for (std::size_t i = 0; i < COUNT; ++i) {
        sigaction(STOP_SIGNALS[i], nullptr, &old_actions[i]);
        taken[i] = old_actions[i].sa_handler != SIG_IGN;
    }
    install(0);  // no SA_RESTART: a read waiting for input returns, and the note is seen
    caught = true;
    return true;
}

void stop_signals_watch() {
    if (!caught) return;
    watching = true;
    // Every key_waiting too: the colour cycling looks once a pass.
    client = look_gate_join(at_look, nullptr, true);
    look_gate_ask(client, look_count + 1);  // one that came before the run ends it at once
}

void stop_signals_hold() {
    watching = false;
    if (caught) install(SA_RESTART);
}

void stop_signals_release() {
    watching = false;
    if (!caught) return;
    for (std::size_t i = 0; i < COUNT; ++i)
        if (taken[i]) sigaction(STOP_SIGNALS[i], &old_actions[i], nullptr);
    caught = false;
}

bool stop_signal_noted() { return caught && stop_requested != 0; }

void end_run_if_stop_signal() {
    if (watching && stop_requested != 0) end_run_abruptly(0);
}

bool stop_signal_came() { return caught && stop_requested != 0; }
