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
    // A pixel's width to its height as shown: the 350-line screen fills the
    // same 4:3 picture as the 480-line one, so its pixels are 35/48 as wide as high.
    int aspect_width = 1;
    int aspect_height = 1;
};

// The current graphics screen (no palette: the screen's is PALETTE).
IndexedImage screen_image();
