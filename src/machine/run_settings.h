// What the command line sets for the machine below the logic: the modes the
// display adapter offers, and the pace. Installed by the run's start.
#pragma once

enum class Adapter { vga, ega, none };

struct MachineSettings {
    Adapter adapter = Adapter::vga;
    int speed = 0;  // cycles per second; 0 runs unpaced
};

extern MachineSettings machine_settings;  // the run's, from its start
