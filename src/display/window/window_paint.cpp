#include "display/window/window_paint.h"

#include <algorithm>
#include <bit>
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

// Where each of `count` screen pixels goes on `length` target pixels: its
// unblended pixels [first, end), and when end < the next one's first, the
// pixel between blends it with the next, `weight` / 256 of the next.
// The sums are in units of 1/count target pixel, exact.
template <int N>
struct SharpAxis {
    int first[N];
    int end[N];
    int weight[N];

    void place(int count, int length) {
        for (int i = 0; i < count; ++i) {
            if (length < count) {  // smaller than the screen: nearest, no blending
                first[i] = scaled_edge(i, count, length);
                end[i] = scaled_edge(i + 1, count, length);
                weight[i] = 0;
                continue;
            }
            const long long start = static_cast<long long>(i) * length;
            const long long stop = start + length;
            first[i] = static_cast<int>((start + count - 1) / count);
            end[i] = static_cast<int>(stop / count);
            const long long seam_end = (static_cast<long long>(end[i]) + 1) * count;
            weight[i] = stop % count == 0 || i + 1 == count
                            ? 0
                            : static_cast<int>(((seam_end - stop) * 256 + count / 2) / count);
            if (end[i] > first[i]) continue;
            // No whole pixel: it keeps the part pixel it covers more of. Its
            // neighbour cannot want the same one, each covering one or more.
            const long long left = static_cast<long long>(first[i]) * count - start;
            const long long right = stop - static_cast<long long>(end[i]) * count;
            if (left >= right) {
                --first[i];
            } else {
                ++end[i];
                weight[i] = 0;
            }
        }
    }
    bool seam_after(int i, int count) const { return i + 1 < count && end[i] < first[i + 1]; }
};

// a + (b - a) * weight / 256 in each channel, rounded; other bits as a's.
class Blend {
public:
    explicit Blend(const PixelChannels& channels) {
        keep_ = ~(channels.mask[0] | channels.mask[1] | channels.mask[2]);
        bytes_ = (keep_ & 0xFFFFFFu) == 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t m = channels.mask[i];
            mask_[i] = m;
            shift_[i] = m == 0 ? 0 : std::countr_zero(m);
            bytes_ = bytes_ && (m == 0xFF0000u || m == 0xFF00u || m == 0xFFu);
        }
    }
    std::uint32_t operator()(std::uint32_t a, std::uint32_t b, int weight) const {
        const auto w = static_cast<std::uint32_t>(weight);
        if (bytes_) {  // the three low bytes: two channels at once, 16 bits apart
            const std::uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
            const std::uint32_t g = ((a & 0xFF00u) * (256 - w) + (b & 0xFF00u) * w + 0x8000u) >> 8;
            return (a & keep_) | (rb & 0xFF00FFu) | (g & 0xFF00u);
        }
        std::uint32_t out = a & keep_;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t m = mask_[i];
            const std::uint32_t ca = (a & m) >> shift_[i];
            const std::uint32_t cb = (b & m) >> shift_[i];
            out |= (((ca * (256 - w) + cb * w + 128) >> 8) << shift_[i]) & m;
        }
        return out;
    }

private:
    std::uint32_t keep_;
    std::uint32_t mask_[3];
    int shift_[3];
    bool bytes_;
};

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

Rect paint_sharp(const std::uint8_t* screen_pixels, int rows, PixelArea area, Rect picture,
                 const std::uint32_t colour[16], PaintTarget target, PixelChannels channels) {
    // Palette pixels are indices: no colour lies between two of them.
    if (target.bytes_per_pixel == 1 || (channels.mask[0] | channels.mask[1] | channels.mask[2]) == 0)
        return paint_scaled(screen_pixels, rows, area, picture, colour, target);
    const int x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    const Rect& r = picture;
    if (x0 >= x1 || y0 >= y1 || rows <= 0) return Rect{r.x, r.y, 0, 0};
    const int bpp = target.bytes_per_pixel;
    const Blend blend(channels);
    SharpAxis<SCREEN_WIDTH> xs;
    SharpAxis<SCREEN_MAX_HEIGHT> ys;
    xs.place(SCREEN_WIDTH, r.w);
    ys.place(rows, r.h);
    // The blended pixels on either side of the area change with it.
    const int xs_from = x0 > 0 && xs.seam_after(x0 - 1, SCREEN_WIDTH) ? x0 - 1 : x0;
    const int ys_from = y0 > 0 && ys.seam_after(y0 - 1, rows) ? y0 - 1 : y0;
    const int left = r.x + (xs_from < x0 ? xs.end[xs_from] : xs.first[x0]);
    const int right = r.x + (xs.seam_after(x1 - 1, SCREEN_WIDTH) ? xs.end[x1 - 1] + 1 : xs.end[x1 - 1]);
    const int top = r.y + (ys_from < y0 ? ys.end[ys_from] : ys.first[y0]);
    const int bottom = r.y + (ys.seam_after(y1 - 1, rows) ? ys.end[y1 - 1] + 1 : ys.end[y1 - 1]);

    // One target row from screen row a, or a and b blended by row_weight.
    const auto paint_line = [&](int v, const std::uint8_t* a, const std::uint8_t* b, int row_weight) {
        std::uint8_t* line = target.pixels + static_cast<std::ptrdiff_t>(v) * target.pitch;
        const auto at = [&](int x) {
            const std::uint32_t c = colour[a[x] & 15];
            return b == nullptr ? c : blend(c, colour[b[x] & 15], row_weight);
        };
        std::uint32_t c = at(xs_from);
        for (int x = xs_from; x < x1; ++x) {
            if (x >= x0) {
                if (bpp == 4)
                    std::fill(reinterpret_cast<std::uint32_t*>(line) + r.x + xs.first[x],
                              reinterpret_cast<std::uint32_t*>(line) + r.x + xs.end[x], c);
                else
                    for (int u = r.x + xs.first[x]; u < r.x + xs.end[x]; ++u)
                        put(line + static_cast<std::ptrdiff_t>(u) * bpp, bpp, c);
            }
            if (!xs.seam_after(x, SCREEN_WIDTH)) {
                if (x + 1 < x1) c = at(x + 1);
                continue;
            }
            const std::uint32_t next = at(x + 1);
            put(line + static_cast<std::ptrdiff_t>(r.x + xs.end[x]) * bpp, bpp, blend(c, next, xs.weight[x]));
            c = next;
        }
    };
    const auto bytes = static_cast<std::size_t>(right - left) * bpp;
    const auto offset = static_cast<std::ptrdiff_t>(left) * bpp;
    for (int y = ys_from; y < y1; ++y) {
        const std::uint8_t* source = screen_pixels + static_cast<std::ptrdiff_t>(y) * SCREEN_WIDTH;
        const int v0 = r.y + ys.first[y];
        const int v1 = r.y + ys.end[y];
        if (y >= y0 && v0 < v1) {
            paint_line(v0, source, nullptr, 0);
            // The first target row of a screen row, copied to the others it covers.
            for (int v = v0 + 1; v < v1; ++v)
                std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(v) * target.pitch + offset,
                            target.pixels + static_cast<std::ptrdiff_t>(v0) * target.pitch + offset, bytes);
        }
        if (ys.seam_after(y, rows)) paint_line(v1, source, source + SCREEN_WIDTH, ys.weight[y]);
    }
    return Rect{left, top, right - left, bottom - top};
}
