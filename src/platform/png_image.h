// Indexed-colour PNG files of the screen, palette = the 16 colours.
#pragma once

#include <cstdint>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, one colour index each
};

bool write_indexed_png(const char* path, const IndexedImage& image);
// Reads an indexed PNG with at most 16 colours; false for anything else.
bool read_indexed_png(const char* path, IndexedImage& image);

// The current graphics screen as an image, and written as a PNG.
IndexedImage screen_image();
bool write_screen_png(const char* path);
