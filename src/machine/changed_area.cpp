/*
 * Builds the bounding box row by row: each differing row is scanned inwards from both ends, and
 * its outermost differences widen the box.
 */
#include "machine/changed_area.h"

#include <algorithm>
#include <cstring>

PixelArea changed_area(const std::uint8_t* now, const std::uint8_t* was, int width, int height, int stride) {
    // Starts inside out, so the first differing row sets every edge.
    PixelArea area{width, height, 0, 0};
    if (width <= 0) return area;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* now_row = now + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint8_t* was_row = was + static_cast<std::ptrdiff_t>(y) * stride;
        // Most rows are unchanged between two frames; one compare skips each.
        if (std::memcmp(now_row, was_row, static_cast<std::size_t>(width)) == 0) continue;
        // The row is known to differ, so both scans stop without a bounds check.
        int first = 0, last = width - 1;
        while (now_row[first] == was_row[first]) ++first;
        while (now_row[last] == was_row[last]) --last;
        area.x0 = std::min(area.x0, first);
        area.x1 = std::max(area.x1, last + 1);
        area.y0 = std::min(area.y0, y);
        area.y1 = y + 1;
    }
    return area;
}
