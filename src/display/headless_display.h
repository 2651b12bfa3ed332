// The in-memory display: no window, console input typed from a stream, key
// presses from a script placed by look count.
#pragma once

#include <cstdio>
#include <memory>

#include "display/display.h"

// Console input is typed from `input` (none when null). With `dialogue` (the
// prompts will ask for the parameters) and a terminal as the input, the
// prompts go to standard error too, for the person who types the answers.
std::unique_ptr<Display> make_headless_display(std::FILE* input, bool dialogue = false);
