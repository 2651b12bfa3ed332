#include "display/window/window_paint.h"

#include <cstddef>
#include <cstring>

#include "machine/screen.h"

namespace {

// One pixel of the colour, as wide as the target's: a 3-byte pixel is its
// low three bytes in memory order, as a little-endian fill writes them.
void put(std::uint8_t* at, int bytes_per_pixel, std::uint32_t c) {
    switch (bytes_per_pixel) {
        case 4: std::memcpy(at, &c, 4); break;
        case 2: {
            const auto c16 = static_cast<std::uint16_t>(c);
            std::memcpy(at, &c16, 2);
            break;
        }
        case 1: *at = static_cast<std::uint8_t>(c); break;
        default:
            at[0] = static_cast<std::uint8_t>(c);
            at[1] = static_cast<std::uint8_t>(c >> 8);
            at[2] = static_cast<std::uint8_t>(c >> 16);
            break;
    }
}

}  // namespace

Rect paint_scaled(const std::uint8_t* screen_pixels, int rows, PixelArea area, Rect picture,
                  const std::uint32_t colour[16], PaintTarget target) {
    const int x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    const Rect& r = picture;
    const int bpp = target.bytes_per_pixel;
    // The target columns of each screen column, worked out once a paint.
    int column_edge[SCREEN_WIDTH + 1];
    for (int x = x0; x <= x1; ++x) column_edge[x] = r.x + scaled_edge(x, SCREEN_WIDTH, r.w);
    const int left = column_edge[x0];
    const int right = column_edge[x1];
    const int top = r.y + scaled_edge(y0, rows, r.h);
    const int bottom = r.y + scaled_edge(y1, rows, r.h);
    for (int y = y0; y < y1; ++y) {
        const Span rows_of = scaled_span(y, rows, r.h);
        const int v0 = r.y + rows_of.first;
        const int v1 = r.y + rows_of.end;
        if (v0 >= v1) continue;
        std::uint8_t* line = target.pixels + static_cast<std::ptrdiff_t>(v0) * target.pitch;
        const std::uint8_t* source = screen_pixels + static_cast<std::ptrdiff_t>(y) * SCREEN_WIDTH;
        for (int x = x0; x < x1; ++x) {
            const int u0 = column_edge[x];
            const int u1 = column_edge[x + 1];
            const std::uint32_t c = colour[source[x] & 15];
            if (bpp == 4) {
                for (int u = u0; u < u1; ++u) reinterpret_cast<std::uint32_t*>(line)[u] = c;
            } else {
                for (int u = u0; u < u1; ++u) put(line + static_cast<std::ptrdiff_t>(u) * bpp, bpp, c);
            }
        }
        // The first target row of a screen row, copied to the others it covers.
        const auto bytes = static_cast<std::size_t>(right - left) * bpp;
        const auto offset = static_cast<std::ptrdiff_t>(left) * bpp;
        for (int v = v0 + 1; v < v1; ++v)
            std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(v) * target.pitch + offset, line + offset, bytes);
    }
    return Rect{left, top, right - left, bottom - top};
}
