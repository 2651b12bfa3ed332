// Where two frames of colour indices differ: what a display must send again,
// or a frame writer must encode. Pure, no display library.
#pragma once

#include <cstdint>

// Pixels [x0, x1) x [y0, y1); empty when nothing differs.
struct PixelArea {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The smallest rectangle that holds every pixel where now and was differ.
// Both frames are width x height, rows `stride` bytes apart.
PixelArea changed_area(const std::uint8_t* now, const std::uint8_t* was, int width, int height, int stride);
