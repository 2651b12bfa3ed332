// One period of a settled run as a GIF that loops seamlessly: frame k is the
// grid k generations on from a grid of the repeating course, and the frame
// after the last would be the first again. A frozen grid is one frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/output_settings.h"

struct LoopGifLook {
    int fps = 25;   // one frame a generation
    int scale = 1;  // each pixel scale x scale
    // cells: the cells alone, square. grid: the grid's square as the screen
    // shows it (the 350-line screen at 4:3, as the GIF writer has it).
    // screen: the screen as the run left it, the cells of each frame drawn
    // at the grid's place. Without a screen, the cells alone.
    GifArea area = GifArea::cells;
    const std::uint8_t* screen = nullptr;  // lines x 640 colour indices
    int lines = 0;
    int left = 0, top = 0;  // the grid's place on the screen
};

// Writes the frames to file (which stays the caller's to close); false with
// error set when a write failed.
bool write_loop_gif(std::FILE* file, const std::vector<std::int16_t>& grid, int width, int height, int modulus,
                    std::int64_t period, const LoopGifLook& look, std::string& error);
