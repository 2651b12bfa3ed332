// The screen as an image of colour indices, for output writers and tests.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/palette.h"

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, one colour index each
    std::vector<Rgb> palette;          // as a file read back holds it; empty otherwise
};

// The current graphics screen (no palette: the screen's is PALETTE).
IndexedImage screen_image();
