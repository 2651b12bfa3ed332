// Runs the whole program in this process: the one way the tests do, on the
// headless display or with the parts a test gives it.
#pragma once

#include <string>
#include <vector>

#include "machine/screen_image.h"

// app/program.h; not included here, as its display.h clashes with Xlib's names in the window tests.
struct ProgramParts;

struct HeadlessRun {
    int status = -1;
    IndexedImage screen;  // as the --screenshot saw it, palette included (empty when none was taken)
};

// words: the command line after the program name; --video=headless and a
// --screenshot are added. input: what standard input would hold.
HeadlessRun run_headless(const std::vector<std::string>& words, const std::string& input = "");

// words: the command line after the program name, run with the parts given
// (the writers, a window factory). input: what the console input holds, from
// a temporary file in place of parts.input; null keeps parts.input. Returns
// the exit status.
int run_program(const std::vector<std::string>& words, const ProgramParts& parts, const std::string* input = nullptr);
