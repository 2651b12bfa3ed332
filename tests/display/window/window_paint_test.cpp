// The window's painting arithmetic on a plain buffer: every target pixel the
// painted area covers shows the screen pixel nearest-neighbour scaling gives
// it, in the target's pixel width, and no other pixel is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/window/window_paint.h"
#include "machine/screen.h"

namespace {

constexpr std::uint8_t UNTOUCHED = 0xA5;

struct Case {
    const char* what;
    int rows;          // the screen's lines
    Rect picture;      // where the picture goes in the target
    PixelArea area;    // the screen pixels painted
    int target_w, target_h;
    int bytes_per_pixel;
    int padding;       // bytes past each target row
};

// Screen pixel (x, y) holds a colour index with high bits set, which must be ignored.
std::vector<std::uint8_t> screen_pattern(int rows) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rows) * SCREEN_WIDTH);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] =
                static_cast<std::uint8_t>(((x * 7 + y * 13) & 15) | ((x + y) & 1 ? 0xF0 : 0x30));
    return pixels;
}

// The colour as the target's bytes (little-endian, as wide as its pixels).
std::uint32_t read_pixel(const std::uint8_t* at, int bytes_per_pixel) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes_per_pixel; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

std::uint32_t untouched_value(int bytes_per_pixel) {
    std::uint8_t bytes[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    return read_pixel(bytes, bytes_per_pixel);
}

}  // namespace

TEST(WindowPaint, EachTargetPixelShowsItsNearestScreenPixelAndNothingElseIsTouched) {
    const Case cases[] = {
        {"1x, whole screen", 480, {0, 0, 640, 480}, {0, 0, 640, 480}, 640, 480, 4, 0},
        {"2x in a larger window, a corner", 480, {10, 6, 1280, 960}, {600, 440, 640, 480}, 1300, 972, 4, 12},
        {"fit at a fraction, a middle block", 480, {3, 0, 1001, 751}, {100, 200, 357, 301}, 1010, 751, 4, 0},
        {"smaller than the screen: pixels left out", 480, {5, 4, 320, 240}, {0, 0, 640, 480}, 330, 250, 4, 0},
        {"350 lines stretched to 4:3", 350, {0, 0, 933, 700}, {0, 0, 640, 350}, 933, 700, 4, 8},
        {"one screen pixel, 3x", 200, {0, 0, 1920, 600}, {639, 199, 640, 200}, 1920, 600, 4, 0},
        {"3-byte pixels", 480, {2, 1, 960, 720}, {10, 20, 90, 70}, 970, 725, 3, 1},
        {"2-byte pixels", 480, {0, 0, 800, 600}, {0, 0, 640, 480}, 800, 600, 2, 2},
        {"1-byte pixels", 350, {1, 1, 700, 525}, {320, 100, 640, 350}, 702, 527, 1, 3},
    };
    std::uint32_t colour[16];
    for (int i = 0; i < 16; ++i) colour[i] = 0x01020304u * static_cast<std::uint32_t>(i + 1) ^ 0x00C0FFEEu;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> screen_pixels = screen_pattern(c.rows);
        const int pitch = c.target_w * c.bytes_per_pixel + c.padding;
        std::vector<std::uint8_t> target(static_cast<std::size_t>(pitch) * c.target_h, UNTOUCHED);

        const Rect painted = paint_scaled(screen_pixels.data(), c.rows, c.area, c.picture, colour,
                                          PaintTarget{target.data(), pitch, c.bytes_per_pixel});

        const std::uint32_t mask = c.bytes_per_pixel == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes_per_pixel)) - 1;
        int left = c.target_w, top = c.target_h, right = 0, bottom = 0;
        int wrong = 0;
        for (int py = 0; py < c.target_h; ++py) {
            const std::uint8_t* row = target.data() + static_cast<std::size_t>(py) * pitch;
            for (int px = 0; px < c.target_w; ++px) {
                const int u = px - c.picture.x, v = py - c.picture.y;
                bool covered = u >= 0 && u < c.picture.w && v >= 0 && v < c.picture.h;
                std::uint32_t expected = untouched_value(c.bytes_per_pixel);
                if (covered) {
                    const int sx = u * SCREEN_WIDTH / c.picture.w;
                    const int sy = v * c.rows / c.picture.h;
                    covered = sx >= c.area.x0 && sx < c.area.x1 && sy >= c.area.y0 && sy < c.area.y1;
                    if (covered)
                        expected = colour[screen_pixels[static_cast<std::size_t>(sy) * SCREEN_WIDTH + sx] & 15] & mask;
                }
                if (covered) {
                    left = std::min(left, px);
                    top = std::min(top, py);
                    right = std::max(right, px + 1);
                    bottom = std::max(bottom, py + 1);
                }
                const std::uint32_t got = read_pixel(row + static_cast<std::size_t>(px) * c.bytes_per_pixel,
                                                     c.bytes_per_pixel);
                if (got != expected && ++wrong <= 3)
                    ADD_FAILURE() << "target pixel (" << px << ", " << py << "): " << std::hex << got << ", not "
                                  << expected;
            }
            for (int pad = c.target_w * c.bytes_per_pixel; pad < pitch; ++pad)
                if (row[pad] != UNTOUCHED && ++wrong <= 3) ADD_FAILURE() << "padding of row " << py << " written";
        }
        EXPECT_EQ(wrong, 0);
        // The rectangle handed back is just what was painted, for the window
        // to send only that.
        EXPECT_EQ(painted.x, left);
        EXPECT_EQ(painted.y, top);
        EXPECT_EQ(painted.w, right - left);
        EXPECT_EQ(painted.h, bottom - top);
    }
}
