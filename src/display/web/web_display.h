// The web page's display, over emscripten: the screen on the page's canvas.
#pragma once

#include <memory>

#include "display/display.h"
#include "output/output_settings.h"

std::unique_ptr<Display> make_web_display(const ViewSettings& settings);

// The program has ended with this exit status: the page says so, and keeps
// the last screen on its canvas.
void web_page_program_ended(int status);

// An output writer of the page: records the session of the run, which the
// page offers to save when the program has ended (there are no files here).
void web_session_writer(const OutputSettings& settings);
