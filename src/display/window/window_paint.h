// The window's painting arithmetic: screen pixels, scaled by nearest
// neighbour, onto a surface's rows of 32-bit (or narrower) pixels. Pure: no
// display library, so a unit test checks it on a plain buffer.
#pragma once

#include <cstdint>

#include "display/scaling.h"
#include "machine/changed_area.h"

// A surface to paint on: `pitch` bytes a row, `bytes_per_pixel` 1 to 4.
struct PaintTarget {
    std::uint8_t* pixels;
    int pitch;
    int bytes_per_pixel;
};

// Paints the screen pixels of `area` (rows of `SCREEN_WIDTH` colour indices,
// `rows` of them) into the picture rectangle `picture` of the target, each
// index as colour[index & 15]; returns the target rectangle they cover.
// Target pixel (picture.x + u, picture.y + v) shows screen pixel
// (u * SCREEN_WIDTH / picture.w, v * rows / picture.h).
Rect paint_scaled(const std::uint8_t* screen_pixels, int rows, PixelArea area, Rect picture,
                  const std::uint32_t colour[16], PaintTarget target);

// Which bits of a target pixel hold its red, green and blue: each a
// contiguous run, as a surface's format gives them.
struct PixelChannels {
    std::uint32_t mask[3];
};

// As paint_scaled, but each screen pixel is its exact colour on every target
// pixel it wholly covers, and the one target pixel an edge between two screen
// pixels crosses blends their colours by how much of it each covers. A screen
// pixel that wholly covers no target pixel (a factor under 2) keeps the one
// it covers more of unblended, so every column and line shows in its own
// colour. The rectangle returned includes the blended pixels around `area`,
// which depend on it. 1-byte (palette) targets get paint_scaled.
Rect paint_sharp(const std::uint8_t* screen_pixels, int rows, PixelArea area, Rect picture,
                 const std::uint32_t colour[16], PaintTarget target, PixelChannels channels);
