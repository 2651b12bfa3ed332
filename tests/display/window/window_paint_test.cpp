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

// Screens of a known pattern are painted into byte buffers, and the result is compared pixel by
// pixel with what plain arithmetic on the coordinates expects. Buffers start out filled with this
// byte, so a write outside the painted area shows up as a changed value. Nearest-neighbour
// painting is checked first against its own formula; sharp painting is then compared with it at
// whole factors, checked for exact and blended pixels at fractional ones, and finally checked when
// only part of the screen is repainted.
constexpr std::uint8_t UNTOUCHED = 0xA5;

struct Case {
    const char* what;
    int rows;          // the screen's lines
    Rect picture;      // where the picture goes in the target
    // The right and bottom ends are exclusive: {639, 199, 640, 200} is the single last pixel of a
    // 200-line screen.
    PixelArea area;    // the screen pixels painted
    int target_w, target_h;
    int bytes_per_pixel;
    int padding;       // bytes past each target row
};

// Screen pixel (x, y) holds a colour index with high bits set, which must be ignored.
std::vector<std::uint8_t> screen_pattern(int rows) {
    // The index moves by 7 along a line and by 13 down a column, modulo 16, so pixels side by side
    // or one above the other never share a colour. The high bits alternate between 0xF0 and 0x30:
    // pixel (1, 0) holds 0xF7 and must be painted as colour 7.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rows) * SCREEN_WIDTH);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] =
                static_cast<std::uint8_t>(((x * 7 + y * 13) & 15) | ((x + y) & 1 ? 0xF0 : 0x30));
    return pixels;
}

// The colour as the target's bytes (little-endian, as wide as its pixels).
std::uint32_t read_pixel(const std::uint8_t* at, int bytes_per_pixel) {
    // Putting the value together byte by byte works for 3-byte pixels and at any alignment. At
    // most 4 bytes fit, as a further one would be shifted by the full width of the result.
    std::uint32_t value = 0;
    for (int i = 0; i < bytes_per_pixel; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

// The fill has to be read at the pixel's own width to compare equal: for 3 bytes it is 0x00A5A5A5.
std::uint32_t untouched_value(int bytes_per_pixel) {
    std::uint8_t bytes[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    return read_pixel(bytes, bytes_per_pixel);
}

}  // namespace

// The check goes backwards from each target pixel to the screen pixel it should show, over the
// whole target and not just the picture, so gaps and stray writes are both found.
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
    // The low byte is 4 * (i + 1) XOR 0xEE, which differs for all sixteen colours, so even 1-byte
    // pixels tell them apart. It is never 0xA5, because 0xA5 XOR 0xEE is 0x4B and no multiple of
    // 4, so a painted pixel cannot pass for an untouched one.
    std::uint32_t colour[16];
    for (int i = 0; i < 16; ++i) colour[i] = 0x01020304u * static_cast<std::uint32_t>(i + 1) ^ 0x00C0FFEEu;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> screen_pixels = screen_pattern(c.rows);
        // The pitch counts bytes, not pixels: 1300 pixels of 4 bytes and 12 bytes of padding make
        // 5212.
        const int pitch = c.target_w * c.bytes_per_pixel + c.padding;
        std::vector<std::uint8_t> target(static_cast<std::size_t>(pitch) * c.target_h, UNTOUCHED);

        const Rect painted = paint_scaled(screen_pixels.data(), c.rows, c.area, c.picture, colour,
                                          PaintTarget{target.data(), pitch, c.bytes_per_pixel});

        // Four bytes are a case of their own because shifting a 32-bit value by 32 is undefined.
        // Three bytes give 0x00FFFFFF.
        const std::uint32_t mask = c.bytes_per_pixel == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes_per_pixel)) - 1;
        // The bounds start inside out, so the first covered pixel sets all four. Right and bottom
        // are kept exclusive, which makes right - left the width.
        int left = c.target_w, top = c.target_h, right = 0, bottom = 0;
        int wrong = 0;
        for (int py = 0; py < c.target_h; ++py) {
            const std::uint8_t* row = target.data() + static_cast<std::size_t>(py) * pitch;
            for (int px = 0; px < c.target_w; ++px) {
                const int u = px - c.picture.x, v = py - c.picture.y;
                // The range has to be checked before dividing: integer division rounds towards
                // zero, so a pixel just left of the picture would otherwise count as screen column
                // 0.
                bool covered = u >= 0 && u < c.picture.w && v >= 0 && v < c.picture.h;
                std::uint32_t expected = untouched_value(c.bytes_per_pixel);
                if (covered) {
                    // In the 3-byte case, a picture 960 wide at x 2, target column 17 gives u = 15
                    // and sx = 10, the area's first column. Column 16 gives sx = 9 and must stay
                    // untouched.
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
                // The counter moves only on a mismatch, and just the first three are described, so
                // a badly wrong picture does not flood the output. The padding check below shares
                // the count.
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

// Sharp scaling: whole-factor pixels, blended only where an edge between two
// screen pixels crosses a target pixel.
namespace {

// 16 colours far apart in every channel, as 0x00RRGGBB.
constexpr PixelChannels RGB888{{0xFF0000u, 0x00FF00u, 0x0000FFu}};
// Red has the top five bits, green six and blue the low five; the 2-byte cases use it.
constexpr PixelChannels RGB565{{0xF800u, 0x07E0u, 0x001Fu}};

void sharp_colours(std::uint32_t colour[16], bool narrow) {
    for (std::uint32_t i = 0; i < 16; ++i) {
        // As 7 and 11 are odd, each channel takes all sixteen levels from 0 to 255, in steps of
        // 17, in a different order. Colour 1 is 0x77BBEE, or 0x75DD when narrow; the steps are
        // wide enough for the levels to stay distinct after the low bits are dropped.
        const std::uint32_t r = (i * 7 % 16) * 17, g = (i * 11 % 16) * 17, b = (15 - i) * 17;
        colour[i] = narrow ? ((r >> 3) << 11 | (g >> 2) << 5 | b >> 3) : (r << 16 | g << 8 | b);
    }
}

// A target of its own size with no padding, so its pitch is simply w * bpp. The PaintTarget it
// hands out points into the vector and is valid only as long as this object and its storage are.
struct SharpPaint {
    int w, h, bpp;
    std::vector<std::uint8_t> pixels;
    SharpPaint(int width, int height, int bytes) : w(width), h(height), bpp(bytes),
        pixels(static_cast<std::size_t>(width) * height * bytes, UNTOUCHED) {}
    PaintTarget target() { return PaintTarget{pixels.data(), w * bpp, bpp}; }
    std::uint32_t at(int u, int v) const {
        return read_pixel(pixels.data() + (static_cast<std::size_t>(v) * w + u) * bpp, bpp);
    }
};

// Which screen pixels target pixel u of `length` overlaps, of `count`:
// [first, last], from the exact edges u * count / length.
std::pair<int, int> overlapped(int u, int count, int length) {
    // Taking 1 from b leaves out a screen pixel that is only touched at its edge. With 640 onto
    // 1600, u = 2 runs from 1280 to 1920 and gives [0, 1], while u = 4 runs from 2560 to 3200 and
    // gives [1, 1]. When length is at least count the two ends are all that is overlapped; in a
    // smaller target there could be others between them.
    const long long a = static_cast<long long>(u) * count, b = a + count;
    return {static_cast<int>(a / length), static_cast<int>((b - 1) / length)};
}

}  // namespace

// At a whole factor no screen edge falls inside a target pixel, so there is nothing to blend and
// the whole buffers must match. The 1-byte case is no whole factor, yet it must match as well.
TEST(WindowPaint, SharpAtAWholeFactorIsNearestNeighbour) {
    struct Whole {
        const char* what;
        int rows, w, h, bpp;
    } cases[] = {{"2x", 480, 1280, 960, 4}, {"1x", 480, 640, 480, 4}, {"3x by 3x of 200 lines", 200, 1920, 600, 4},
                 {"2-byte pixels, 2x", 480, 1280, 960, 2}, {"1-byte pixels fall back, any size", 350, 1001, 751, 1}};
    std::uint32_t colour[16];
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.what);
        sharp_colours(colour, c.bpp == 2);
        const std::vector<std::uint8_t> screen_pixels = screen_pattern(c.rows);
        SharpPaint nearest(c.w, c.h, c.bpp), sharp(c.w, c.h, c.bpp);
        const PixelArea all{0, 0, SCREEN_WIDTH, c.rows};
        const Rect a = paint_scaled(screen_pixels.data(), c.rows, all, {0, 0, c.w, c.h}, colour, nearest.target());
        const Rect b = paint_sharp(screen_pixels.data(), c.rows, all, {0, 0, c.w, c.h}, colour, sharp.target(),
                                   c.bpp == 2 ? RGB565 : RGB888);
        EXPECT_TRUE(nearest.pixels == sharp.pixels);
        EXPECT_EQ(a.w, b.w);
        EXPECT_EQ(a.h, b.h);
    }
}

// At any factor of 1 or more: a target pixel wholly inside one screen pixel
// is its exact colour, one across an edge lies channel by channel between the
// screen pixels it overlaps, and every screen column and line has a target
// column and row of its own exact colours.
TEST(WindowPaint, SharpKeepsEveryPixelExactButAtItsEdges) {
    struct Fraction {
        const char* what;
        int rows, w, h, bpp;
    } cases[] = {{"2.5x", 480, 1600, 1200, 4},      {"1.6x: 1024 x 768", 480, 1024, 768, 4},
                 {"just over 1x", 480, 647, 485, 4}, {"1.9x", 480, 1216, 912, 4},
                 {"200 lines 3.84x, columns 1.6x", 200, 1024, 768, 4}, {"350 lines 2.19x", 350, 1024, 768, 4},
                 {"3-byte pixels, 1.6x", 480, 1024, 768, 3},     {"2-byte pixels, 2.5x", 480, 1600, 1200, 2}};
    std::uint32_t colour[16];
    for (const Fraction& c : cases) {
        SCOPED_TRACE(c.what);
        const bool narrow = c.bpp == 2;
        const PixelChannels& channels = narrow ? RGB565 : RGB888;
        sharp_colours(colour, narrow);
        const std::vector<std::uint8_t> screen_pixels = screen_pattern(c.rows);
        const auto source = [&](int x, int y) {
            return colour[screen_pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] & 15];
        };
        SharpPaint sharp(c.w, c.h, c.bpp);
        const Rect painted = paint_sharp(screen_pixels.data(), c.rows, {0, 0, SCREEN_WIDTH, c.rows},
                                         {0, 0, c.w, c.h}, colour, sharp.target(), channels);
        EXPECT_EQ(painted.w, c.w);
        EXPECT_EQ(painted.h, c.h);
        int wrong = 0;
        for (int v = 0; v < c.h; ++v) {
            // All the factors here are at least 1, so a target pixel overlaps at most two columns
            // and two lines, and the four corner pixels are all that can contribute to it.
            const auto [y0, y1] = overlapped(v, c.rows, c.h);
            for (int u = 0; u < c.w; ++u) {
                const auto [x0, x1] = overlapped(u, SCREEN_WIDTH, c.w);
                const std::uint32_t got = sharp.at(u, v);
                if (x0 == x1 && y0 == y1 && got != source(x0, y0) && ++wrong <= 3)
                    ADD_FAILURE() << "inside (" << u << ", " << v << "): " << std::hex << got;
                // At 2.5x an edge splits its target pixel in halves: blended.
                if (c.w == 1600 && y0 == y1 && x0 != x1 && source(x0, y0) != source(x1, y0) &&
                    (got == source(x0, y0) || got == source(x1, y0)) && ++wrong <= 3)
                    ADD_FAILURE() << "edge pixel (" << u << ", " << v << ") not blended";
                // Masked channels can be compared without shifting them down, since their order is
                // the same in place. Going through the same corner twice when x0 equals x1 does no
                // harm.
                for (const std::uint32_t m : channels.mask) {
                    std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
                    for (int y : {y0, y1})
                        for (int x : {x0, x1}) {
                            lo = std::min(lo, source(x, y) & m);
                            hi = std::max(hi, source(x, y) & m);
                        }
                    if (((got & m) < lo || (got & m) > hi) && ++wrong <= 3)
                        ADD_FAILURE() << "edge pixel (" << u << ", " << v << "): " << std::hex << got
                                      << " outside its neighbours";
                }
            }
        }
        // The count is not reset afterwards, so the stripes below share the limit of three
        // messages and the second check covers both parts.
        EXPECT_EQ(wrong, 0);

        // Stripes a column (a line) wide, each unlike its neighbours: every
        // one is found somewhere in its own colour.
        for (const bool columns : {true, false}) {
            // Steps of 7 modulo 16 make neighbouring stripes differ, though each colour comes back
            // 16 stripes later.
            std::vector<std::uint8_t> stripes(static_cast<std::size_t>(c.rows) * SCREEN_WIDTH);
            for (int y = 0; y < c.rows; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)
                    stripes[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] =
                        static_cast<std::uint8_t>(((columns ? x : y) * 7) & 15);
            SharpPaint striped(c.w, c.h, c.bpp);
            paint_sharp(stripes.data(), c.rows, {0, 0, SCREEN_WIDTH, c.rows}, {0, 0, c.w, c.h}, colour,
                        striped.target(), channels);
            const int count = columns ? SCREEN_WIDTH : c.rows;
            const int length = columns ? c.w : c.h;
            std::vector<bool> found(count, false);
            for (int t = 0; t < length; ++t) {
                // Stripes do not vary along their length, so one row or column through the middle
                // stands for the whole picture.
                const std::uint32_t got = columns ? striped.at(t, c.h / 2) : striped.at(c.w / 2, t);
                // A colour counts only for the stripes this target pixel overlaps, so the same
                // colour 16 stripes away is not credited. At 647 wide, screen column 3 has no
                // target column to itself: target column 3 also overlaps column 2, and target
                // column 4 also overlaps column 4. One of the two must still show its exact
                // colour.
                const auto [first, last] = overlapped(t, count, length);
                for (int i : {first, last})
                    if (got == colour[(i * 7) & 15]) found[i] = true;
            }
            for (int i = 0; i < count; ++i)
                if (!found[i] && ++wrong <= 3) ADD_FAILURE() << (columns ? "column " : "line ") << i << " not shown";
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A change repainted alone leaves the target as a whole paint of the new
// screen would, blended edges around it included, and touches nothing
// outside the rectangle it hands back.
TEST(WindowPaint, SharpRepaintOfAChangeMatchesAWholePaint) {
    struct Change {
        const char* what;
        int rows;
        Rect picture;
        // In the 2.5x case screen column 321 covers 802.5 to 805 in the target, so target column
        // 802 is shared with column 320, which did not change, and must be blended again.
        PixelArea area;
    } cases[] = {// Edges of the area that cross a target pixel.
                 {"1.6x, a middle block", 480, {171, 0, 1024, 768}, {101, 201, 358, 302}},
                 {"2.5x, one pixel", 480, {0, 0, 1600, 1200}, {321, 241, 322, 242}},
                 {"1.6x, a corner", 480, {0, 0, 1024, 768}, {601, 441, 640, 480}},
                 {"2.19x of 350 lines, the first column", 350, {5, 3, 1024, 768}, {0, 0, 1, 350}},
                 {"2.19x of 350 lines, a block", 350, {5, 3, 1024, 768}, {33, 17, 97, 345}}};
    std::uint32_t colour[16];
    sharp_colours(colour, false);
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        // The margin of 3 columns and 2 rows past the picture gives a write beyond its right or
        // bottom end somewhere to show.
        const int w = c.picture.x + c.picture.w + 3, h = c.picture.y + c.picture.h + 2;
        const PixelArea all{0, 0, SCREEN_WIDTH, c.rows};
        std::vector<std::uint8_t> screen_pixels = screen_pattern(c.rows);
        SharpPaint partial(w, h, 4), whole(w, h, 4);
        paint_sharp(screen_pixels.data(), c.rows, all, c.picture, colour, partial.target(), RGB888);
        // XOR with 5 flips two of the four index bits, so every pixel in the area gets another
        // colour: 0 becomes 5, for instance.
        for (int y = c.area.y0; y < c.area.y1; ++y)
            for (int x = c.area.x0; x < c.area.x1; ++x) screen_pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] ^= 5;
        // The copy has to be taken between the two paints, as it is what pixels outside the
        // returned rectangle must still equal.
        const std::vector<std::uint8_t> before = partial.pixels;
        const Rect r = paint_sharp(screen_pixels.data(), c.rows, c.area, c.picture, colour, partial.target(), RGB888);
        // This buffer never held the old screen, so anything stale left in the partial one differs
        // from it.
        paint_sharp(screen_pixels.data(), c.rows, all, c.picture, colour, whole.target(), RGB888);
        int wrong = 0;
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                if (partial.at(u, v) != whole.at(u, v) && ++wrong <= 3)
                    ADD_FAILURE() << "(" << u << ", " << v << ") not repainted";
                const bool inside = u >= r.x && u < r.x + r.w && v >= r.y && v < r.y + r.h;
                if (!inside && partial.at(u, v) != read_pixel(&before[(static_cast<std::size_t>(v) * w + u) * 4], 4) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "(" << u << ", " << v << ") written outside the rectangle";
            }
        EXPECT_EQ(wrong, 0);
    }
}
