// The whole program behind main(): the command line, the display, the run.
// The platform starts the logic here (program_entry) and ends it.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "display/display.h"
#include "explore_mode/explore_start.h"
#include "output/output_files.h"
#include "output/output_settings.h"

struct Options;
struct ProgramParts;
// Explore mode's run of a command line; usage errors through usage_error, which returns 2.
using ExploreMain = int (*)(const Options& options, const ProgramParts& parts, int (*usage_error)(const std::string& message));

// What the executable links beside the core library.
struct ProgramParts {
    WindowFactory make_window = nullptr;  // null: built without the window
    std::span<const OutputWriter> writers;
    // The window plays --keys scripts as the headless display does (the web
    // page: a link can show a run with its presses).
    bool window_plays_keys = false;
    // False for a program with no file system (the web page): a file to
    // write or to replay is a usage error.
    bool has_files = true;
    // False where nobody could see an in-memory screen's run or answer its
    // prompts (the web page): --video=headless is a usage error.
    bool has_headless = true;
    // False where no signal can reach the program (the web page): the run
    // does not look for one.
    bool has_signals = true;
    // Without the system's files, the host's (the web page's): a session it
    // holds to replay, the files it takes to write. Null: none.
    const HostFiles* host_files = nullptr;
    std::FILE* input = stdin;  // the headless display's console input
    // Explore mode (explore_main), linked only by a program that offers it:
    // null, --explore is a usage error.
    ExploreMain explore = nullptr;
    // Its run in the window, null without one, and the writers of its files.
    ExploreRunner run_explore = nullptr;
    const ExploreWriters* explore_writers = nullptr;
};

// Returns the exit status.
int vorlix_main(int argc, const char* const* argv, const ProgramParts& parts);
