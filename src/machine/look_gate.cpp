#include "machine/look_gate.h"

#include <algorithm>

std::uint64_t look_count = 0;
std::uint64_t service_look = LOOK_NEVER;

namespace {

struct Client {
    LookCall call;
    void* context;
    bool every_key_waiting;
    std::uint64_t ask;
};

// The display's service, the key script, the pace, the stop signal, the replay
// and the GIF clock. A fixed table: nothing is allocated while the run goes.
constexpr int MAX_CLIENTS = 8;
Client clients[MAX_CLIENTS];
int client_count = 0;
bool calling = false;  // the asks made from inside the calls are settled once, after them

void settle_service_look() {
    std::uint64_t least = LOOK_NEVER;
    for (int i = 0; i < client_count; ++i) least = std::min(least, clients[i].ask);
    service_look = least;
}

void call_clients(bool key_waiting) {
    const std::uint64_t now = look_count;
    calling = true;
    for (int i = 0; i < client_count; ++i) {
        Client& c = clients[i];
        const bool due = c.ask <= now;
        if (!due && !(key_waiting && c.every_key_waiting)) continue;
        if (due) c.ask = LOOK_NEVER;  // one call per ask; the client asks again if it wants more
        c.call(c.context);
    }
    calling = false;
    settle_service_look();
}

}  // namespace

void look_gate() { call_clients(false); }

bool look_gate_calling() { return calling; }

void note_key_waiting_look() {
    ++look_count;
    call_clients(true);
}

int look_gate_join(LookCall call, void* context, bool every_key_waiting) {
    if (client_count == MAX_CLIENTS) return -1;
    clients[client_count] = {call, context, every_key_waiting, LOOK_NEVER};
    return client_count++;
}

void look_gate_ask(int client, std::uint64_t look) {
    if (client < 0 || client >= client_count) return;
    clients[client].ask = look;
    if (calling) return;
    if (look <= service_look) service_look = look;
    else settle_service_look();
}

void look_gate_reset() {
    look_gate_close();
    look_count = 0;
}

void look_gate_close() {
    client_count = 0;
    calling = false;  // a call that ended the run (a closed window) never came back
    service_look = LOOK_NEVER;
}
