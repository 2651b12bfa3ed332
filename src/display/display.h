// What differs between the window and the headless screen, behind one
// interface; the display installed for the run, and the run's settings.
// The logic never sees this header: it uses graphics.h, console.h and
// run_events.h, and those reach the display from their own sources.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/key_script.h"
#include "display/scaling.h"

using Clock = std::chrono::steady_clock;

enum class Adapter { vga, ega, none };

struct PlatformConfig {
    Adapter adapter = Adapter::vga;
    int speed = 0;              // cycles per second; 0 runs unpaced
    int scale = 0;              // window: 0 picks the largest that fits the desktop
    Scaling scaling = Scaling::integer;  // a window of any other size
    bool fullscreen = false;
    std::string keys;           // headless key script
    std::string screenshot;     // PNG written at the end of the run; empty for none
    std::string record;         // session file written at the end of the program; empty for none
    bool replaying = false;     // a session plays: the viewer's own keys do nothing
    std::string gif;            // animated GIF of the run; empty for none
    int gif_fps = 25;
    bool gif_grid_area = false; // the grid's square only, not the whole screen
    std::vector<std::string> words;  // the positional words of the command line
    std::FILE* input = stdin;   // headless console input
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
    // A blocking read found the queue empty: return once a press waits, or
    // with none when the display has no more to give (taking_code: read_key_code).
    virtual void wait_for_key(bool taking_code) = 0;
    // key_waiting with the queue empty.
    virtual bool key_waiting_on_empty_queue() { return false; }
    // One line of console input (or a part of a very long one) into buffer,
    // typed into the line editor; its length, 0 at the end of input.
    virtual int read_console_line(char* buffer, int capacity) = 0;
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

// The window's display, given the --keys script as the program read it: a
// window that plays scripts (the web page's) plays these presses.
using WindowFactory = std::unique_ptr<Display> (*)(const PlatformConfig&, std::vector<ScriptedPress> presses);

extern Display* display;  // null outside a run
extern PlatformConfig platform_config;
