// Runs the whole program in this process on the headless display.
#pragma once

#include <string>
#include <vector>

#include "machine/screen_image.h"

struct HeadlessRun {
    int status = -1;
    IndexedImage screen;  // as the --screenshot saw it, palette included (empty when none was taken)
};

// words: the command line after the program name; --video=headless and a
// --screenshot are added. input: what standard input would hold.
HeadlessRun run_headless(const std::vector<std::string>& words, const std::string& input = "");
