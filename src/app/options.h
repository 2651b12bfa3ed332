// The command line: options (words beginning with --) and positional words.
#pragma once

#include <string>
#include <vector>

#include "display/display.h"
#include "explore_mode/explore_settings.h"
#include "machine/run_settings.h"
#include "output/output_settings.h"

enum class Video { window, headless };

struct Options {
    bool help = false;
    bool version = false;
    Video video = Video::window;
    bool speed_given = false;
    bool window_plays_keys = false;  // set before parsing: --keys is not for headless runs only
    MachineSettings machine;
    ViewSettings view;
    OutputSettings output;
    std::string keys;    // the --keys script, read by the program
    std::string replay;  // the session file to play, empty for none
    std::vector<const char*> positional;  // STATES CYCLES SIZE and whatever follows
    ExploreSettings explore;
};

// False with a one-line message naming the bad option.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error);

extern const char* const USAGE;
