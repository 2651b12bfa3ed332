// Indexed-colour PNG files (libpng), palette = the 16 colours: the
// screenshot, and the golden screens of the tests. Only this file's source
// knows libpng.
#pragma once

#include "machine/screen_image.h"

// 0 when written, else the errno of what failed (for strerror). A pixel
// aspect other than 1:1 goes into the file (pHYs), so that viewers can show
// it as the screen showed it.
int write_indexed_png(const char* path, const IndexedImage& image);

// Reads an indexed PNG with at most 16 colours, pixels, palette and pixel
// aspect; false for anything else.
bool read_indexed_png(const char* path, IndexedImage& image);
