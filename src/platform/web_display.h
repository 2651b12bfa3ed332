// The web page's display, over emscripten: the screen on the page's canvas.
#pragma once

#include <memory>

#include "platform/display.h"

std::unique_ptr<Display> make_web_display(const PlatformConfig& config);

// The program has ended with this exit status: the page says so, and keeps
// the last screen on its canvas.
void web_page_program_ended(int status);
