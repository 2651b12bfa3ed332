// The capture point. The platform fires it at defined moments of the run, and
// output writers (the PNG screenshot, the GIF, the session recorder) subscribe
// to it: they read the screen model as it stands at that moment, and what
// the moment carries of what the logic told the platform (the grid, the
// sweep's cells, where the run stands), never the logic's own state. The
// logic never calls a writer and never knows that one exists.
#pragma once

#include <cstdint>

#include "machine/cycle_cells.h"
#include "machine/key_codes.h"

enum class CaptureMoment : std::uint8_t {
    cycle_begins,        // a sweep is about to begin: its time slot has come, the status lines are not yet written
    sweep_begins,        // the cycle's status lines are written: its sweep's first look comes next
    before_final_clear,  // the shut-down is about to clear the screen
    abrupt_end,          // the run ends at once: a closed window, a key script spent during a freeze
    colour_pass_done,    // a colour-cycling pass of the finish has been drawn, its pause not yet begun
    key_entered,         // a key press has entered the key queue
    console_read,        // a console line has been read (length 0: the end of console input)
    run_over,            // the program's run is over, however it ended; the last moment
    cycle_stands,        // the grid is complete for a cycle (the start pattern, then after each copy-back)
    finish_begins,       // the finish begins: the colours cycle over its cells from now on
};

// Where the run stands between moments, kept by the platform as the logic
// and the console tell it; every moment carries it as it is then.
struct RunStand {
    // A cycle has begun and its sweep has not: in the wait for the sweep's
    // time slot, or before its status lines; its next look comes after them.
    bool before_sweep = false;
    // A console line being typed and not handed over (typed_length 0: none).
    const char* typed = nullptr;
    int typed_length = 0;
};

// Written by the platform only (run events, the line editor); afresh for
// each run (capture_reset).
extern RunStand run_stand;

// What a writer learns at a moment; a moment that carries more says so here.
struct Capture {
    CaptureMoment moment;
    std::uint64_t look;        // look_count at the moment
    bool in_look = false;      // while the look gate serves that look, before the look reads the queue
    KeyCode key = 0;           // key_entered: the press
    const char* text = nullptr;  // console_read: the line as the program reads it
    int length = 0;
    int status = 0;            // abrupt_end: the exit status
    // cycle_stands: the grid, its states valid until the next one;
    // finish_begins: the cells whose colours cycle, moved on in place by each
    // pass, valid to the end of the run. The record itself is the moment's:
    // a reader that keeps it copies it.
    const CycleCells* cells = nullptr;
    int sweep_cells = 0;       // cycle_begins, sweep_begins: the cells the sweep visits, a look each
    RunStand stand{};          // filled in by capture_fire
};

using CaptureHandler = void (*)(const Capture& capture, void* context);

// Subscribes for this run: the handler sees every moment fired from now on.
// False only when the small table is full.
bool capture_subscribe(CaptureHandler handler, void* context);

// Fired by the platform only: hands the moment, with the run's stand, to
// every subscriber, in the order they subscribed.
void capture_fire(const Capture& capture);

// No subscribers (a new run, or its end).
void capture_reset();
