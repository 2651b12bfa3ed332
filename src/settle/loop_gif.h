// One period of a settled run as a GIF that loops seamlessly: frame k is the
// grid k generations on from a grid of the repeating course, and the frame
// after the last would be the first again. A frozen grid is one frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct LoopGifLook {
    int fps = 25;   // one frame a generation
    int scale = 1;  // each cell scale x scale pixels
};

// Writes the frames to file (which stays the caller's to close); false with
// error set when a write failed.
bool write_loop_gif(std::FILE* file, const std::vector<std::int16_t>& grid, int width, int height, int modulus,
                    std::int64_t period, const LoopGifLook& look, std::string& error);
