// What the command line sets for the machine below the logic: the modes the
// display adapter offers, and the pace. Installed by the run's start.
#pragma once

enum class Adapter { vga, ega, none };

struct MachineSettings {
    Adapter adapter = Adapter::vga;
    int speed = 0;  // cycles per second; 0 runs unpaced
    // The pace of the run's own clock (the GIF's, and the one a session
    // records); -1: the speed. A replay keeps the pace the session recorded.
    int clock_speed = -1;
    bool calm = false;  // the finish's colour passes at most 3 a second
};

extern MachineSettings machine_settings;  // the run's, from its start

inline int run_clock_speed() {
    return machine_settings.clock_speed >= 0 ? machine_settings.clock_speed : machine_settings.speed;
}
