// What differs between the window and the headless screen, behind one
// interface, and the gate that lets the per-cell keyboard poll stay a
// counter comparison.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

using Clock = std::chrono::steady_clock;

enum class Adapter { vga, ega, none };

struct PlatformConfig {
    Adapter adapter = Adapter::vga;
    int speed = 0;              // cycles per second; 0 runs unpaced
    int scale = 0;              // window: 0 picks the largest that fits, at most 3
    bool fullscreen = false;
    std::string keys;           // headless key script
    std::string screenshot;     // PNG written at the end of the run; empty for none
    std::FILE* input = stdin;   // headless console input
};

class Display {
public:
    virtual ~Display() = default;

    // Shows a graphics screen of the given height (480 or 350); false when it cannot.
    virtual bool open_mode(int height) = 0;
    // Gives the display back as it was before the first open_mode.
    virtual void close_mode() = 0;
    // Called when the look count reaches next_service_look(), and from waits.
    virtual void service() = 0;
    virtual std::uint64_t next_service_look() const = 0;
    // A blocking read found the queue empty: return once a press waits, or
    // with none when the display has no more to give (taking_code: read_key_code).
    virtual void wait_for_key(bool taking_code) = 0;
    // key_waiting with the queue empty.
    virtual bool key_waiting_on_empty_queue() { return false; }
    // One line of console input (or a part of a very long one) into buffer,
    // echoed on the screen; its length, 0 at the end of input.
    virtual int read_console_line(char* buffer, int capacity) = 0;
    // Sleeps until the given time, keeping the display alive.
    virtual void sleep_until(Clock::time_point when) = 0;
};

using WindowFactory = std::unique_ptr<Display> (*)(const PlatformConfig&);

extern Display* display;
extern PlatformConfig platform_config;
extern std::uint64_t look_count;    // calls of poll_key and key_waiting, from 1
extern std::uint64_t service_look;  // the look at which the platform needs to run

void look_service();

// Every look at the keyboard passes here; almost always just a compare.
inline void note_look() {
    if (++look_count >= service_look) [[unlikely]] look_service();
}

// Installs a display for the run and resets the platform's state.
void platform_start(const PlatformConfig& config, Display* d);
void platform_stop();

// The end of the program from wherever it stands (exit_program, a closed
// window): unwinds to the program entry, which returns the status.
struct ProgramExit {
    int status;
};

// Writes the screen to the --screenshot file, once per run.
void save_final_screen();

// Ends the run at once because the display went away; takes the screenshot first.
[[noreturn]] void end_run_abruptly(int status);
