// What differs between the window and the headless screen, behind one
// interface; the display installed for the run.
// The logic never sees this header: it uses graphics.h, console.h and
// run_events.h, and those reach the display from their own sources.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "display/scaling.h"
#include "machine/screen_image.h"

using Clock = std::chrono::steady_clock;

// How a window or a page shows the screen.
struct ViewSettings {
    int scale = 0;                       // 0 picks the largest that fits
    Scaling scaling = Scaling::integer;  // a window of any other size
    bool fullscreen = false;
    bool replaying = false;              // a session plays: the viewer's own keys do nothing
    // Writes a screen as an indexed PNG (PrtSc in the window): 0, or the
    // errno of what failed. Null: the program writes no files.
    int (*write_png)(const char* path, const IndexedImage& image) = nullptr;
};

class Display {
public:
    virtual ~Display() = default;

    // A run begins on this display (the platform's state has just been reset):
    // the place to join the look gate.
    virtual void start_run() {}
    // Shows a graphics screen of the given height (480 or 350); false when it cannot.
    virtual bool open_mode(int height) = 0;
    // Gives the display back as it was before the first open_mode.
    virtual void close_mode() = 0;
    // A blocking read found the queue empty and no scripted press left: true
    // once a press waits, false when this display will never give one.
    virtual bool wait_for_key() = 0;
    // What ran out when wait_for_key gave none, as a message names it.
    virtual const char* presses_from() const { return "key script"; }
    // key_waiting with the queue empty.
    virtual bool key_waiting_on_empty_queue() { return false; }
    // One line of console input (or a part of a very long one) into buffer,
    // typed into the line editor; its length, 0 at the end of input.
    virtual int read_console_line(char* buffer, int capacity) = 0;
    // Console text just drawn on the graphics screen (the prompts): a display
    // whose screen nobody sees may show it elsewhere too.
    virtual void console_text(const char* text) { (void)text; }
    // Whether a person watches the run here: the colour-cycling pause lasts
    // 0.1 s where one does, and takes no time where nothing is shown.
    virtual bool shows_the_run() const { return true; }
    // The next look at which a script or a session makes something happen (a
    // press, a recorded end); false when nothing more will come.
    virtual bool next_scripted_look(std::uint64_t& look) const {
        (void)look;
        return false;
    }
    // The time the pace keeps; sleeps until a time of it, keeping the display alive.
    virtual Clock::time_point now() { return Clock::now(); }
    virtual void sleep_until(Clock::time_point when) = 0;
};

// The window's display (the web page's, where the program is a page).
using WindowFactory = std::unique_ptr<Display> (*)(const ViewSettings&);

extern Display* display;  // null outside a run
