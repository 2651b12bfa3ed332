// The in-memory display: no window, console input typed from a stream, key
// presses from a script placed by look count.
#pragma once

#include <memory>
#include <vector>

#include "display/display.h"
#include "machine/key_script.h"

std::unique_ptr<Display> make_headless_display(const PlatformConfig& config, std::vector<ScriptedPress> presses);
