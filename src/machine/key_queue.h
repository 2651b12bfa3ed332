// The one queue of key presses, a small ring like the PC keyboard buffer.
#pragma once

#include "machine/key_codes.h"

constexpr int KEY_QUEUE_CAPACITY = 15;

struct KeyQueue {
    KeyCode codes[KEY_QUEUE_CAPACITY];
    int head;
    int count;
};

extern KeyQueue key_queue;

inline KeyCode key_queue_front() { return key_queue.count > 0 ? key_queue.codes[key_queue.head] : 0; }

// False when the press is dropped: the queue is full, or the code is 0.
bool key_queue_push(KeyCode code);
KeyCode key_queue_pop();
void key_queue_clear();
