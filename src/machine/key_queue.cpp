#include "machine/key_queue.h"

#include "machine/capture.h"
#include "machine/look_gate.h"

KeyQueue key_queue;

bool key_queue_push(KeyCode code) {
    // A code of 0 would read as "no key" and never be removed, so it never enters.
    if (code == 0 || key_queue.count == KEY_QUEUE_CAPACITY) return false;
    key_queue.codes[(key_queue.head + key_queue.count) % KEY_QUEUE_CAPACITY] = code;
    ++key_queue.count;
    Capture entered{CaptureMoment::key_entered, look_count};
    entered.in_look = look_gate_calling();
    entered.key = code;
    capture_fire(entered);
    return true;
}

KeyCode key_queue_pop() {
    if (key_queue.count == 0) return 0;
    const KeyCode code = key_queue.codes[key_queue.head];
    key_queue.head = (key_queue.head + 1) % KEY_QUEUE_CAPACITY;
    --key_queue.count;
    return code;
}

void key_queue_clear() { key_queue = KeyQueue{}; }
