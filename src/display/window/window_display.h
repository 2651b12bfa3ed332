// The real window, over SDL2.
#pragma once

#include <memory>

#include "display/display.h"

std::unique_ptr<Display> make_window_display(const ViewSettings& settings);
