// Indexed-colour PNG files (libpng), palette = the 16 colours: the
// screenshot, and the golden screens of the tests. Only this file's source
// knows libpng.
#pragma once

#include "machine/screen_image.h"

// 0 when written, else the errno of what failed (for strerror).
int write_indexed_png(const char* path, const IndexedImage& image);

// Reads an indexed PNG with at most 16 colours, pixels and palette; false for anything else.
bool read_indexed_png(const char* path, IndexedImage& image);
