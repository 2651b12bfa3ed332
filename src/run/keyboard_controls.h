// The keys of a running sweep: help, matrix, freeze, quit.
#pragma once

#include "platform/console.h"
#include "run/shared_state.h"

// Acts on the press that poll_key just saw in last_key.
bool act_on_key();

// Called before every cell: almost always one look that finds no key.
// True when the run is to end (Esc or F10, left waiting for the shut-down).
inline bool check_keyboard() {
    last_key = poll_key();
    if (last_key == 0) [[likely]] return false;
    return act_on_key();
}
