// The look gate. Every look at the keyboard (poll_key, key_waiting) is
// counted, and the platform's clients that act by look (the display's
// service, the key script, the pace, the replay, the GIF clock) are called
// exactly at the looks they ask for. The sweep's per-cell poll stays one
// compare against the least look any client asked for.
#pragma once

#include <cstdint>

constexpr std::uint64_t LOOK_NEVER = UINT64_MAX;

extern std::uint64_t look_count;    // looks so far, from 1; the current one while a client is called
extern std::uint64_t service_look;  // the least look a client asked for, LOOK_NEVER when none did

// The poll's slow path: calls every client whose look has come.
void look_gate();

// Every look at the keyboard passes here; almost always just a compare.
inline void note_look() {
    if (++look_count >= service_look) [[unlikely]] look_gate();
}

using LookCall = void (*)(void* context);

// Joins the gate for this run and returns the client's number; it is called
// at no look until it asks. Fails (-1) only when the small table is full.
// every_key_waiting: also called at every key_waiting look, whatever it asked.
// key_waiting looks once per colour-cycling pass, and a display shows each.
int look_gate_join(LookCall call, void* context, bool every_key_waiting = false);

// "Call me at look N", once; replaces the client's earlier ask. A look that
// is not after the current one means the next look. A client may ask again
// from inside its call.
void look_gate_ask(int client, std::uint64_t look);

// Looks from the next one on that come before any client's: the gate calls
// no one at them.
inline std::uint64_t look_gate_quiet_looks() {
    const std::uint64_t next_look = look_count + 1;
    return service_look > next_look ? service_look - next_look : 0;
}

// Counts looks as made without passing the gate: quiet ones (the sweep's
// block of cells), or ones nothing can see (the headless colour cycling
// leaving out whole loops), after which a client whose look is passed is
// called at the next look.
inline void look_gate_skip(std::uint64_t looks) { look_count += looks; }

// key_waiting's look: counts it, then calls the clients whose look has come
// and those that joined for every key_waiting.
void note_key_waiting_look();

// True while the gate calls its clients: a look is being served, and what
// happens now (a press entering the queue) comes before the look reads it.
bool look_gate_calling();

// A new run: no clients and no looks counted.
void look_gate_reset();
// The end of a run: no clients; the count stays, for whoever reads it after.
void look_gate_close();
