// Reads an animated GIF back with giflib's decoder, as a player shows it:
// every frame laid over the ones before (transparent pixels keep what was there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen_image.h"

struct GifFrameRead {
    IndexedImage picture;  // the whole canvas once this frame is shown
    int delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame stores
    int transparent = -1;
    int disposal = 0;
};

struct GifRead {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int aspect_byte = 0;
    int colours = 0;                     // entries of the global colour table
    std::vector<std::uint8_t> palette;   // r, g, b for each
    bool loops = false;                  // the looping extension is there
    int loop_count = -1;                 // its count (0: for ever)
    std::vector<GifFrameRead> frames;

    int total_cs() const;
};

GifRead read_gif(const std::string& path);
