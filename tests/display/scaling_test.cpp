// The displays' pure parts: where the 4:3 picture goes, the window's scale and place,
// which output pixels each screen pixel covers, and the changed rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/changed_area.h"
#include "display/scaling.h"

TEST(Letterbox, LargestCentredFourByThreeArea) {
    struct Case {
        int width, height;
        Rect area;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},   // wide: bars left and right
        {1080, 1920, {0, 555, 1080, 810}},    // tall: bars above and below
        {2560, 1440, {320, 0, 1920, 1440}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rect r = letterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.area.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.area.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.area.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.area.h) << c.width << "x" << c.height;
    }
}

// In a window of any size the picture is the largest whole multiple of the
// screen's lines that fits, 4:3, centred: every line and column the same
// number of pixels. --scaling=fit fills the height; and an output smaller
// than the 1x picture shows the largest 4:3 area whatever the scaling.
// --scaling=sharp places its picture as fit does.
TEST(PictureArea, LargestWholeMultipleOfTheLinesOrTheWholeHeight) {
    struct Case {
        int width, height, lines;
        Scaling scaling;
        Rect area;
    };
    const Case cases[] = {
        {640, 480, 480, Scaling::integer, {0, 0, 640, 480}},
        {1280, 1024, 480, Scaling::integer, {0, 32, 1280, 960}},
        {1920, 1080, 480, Scaling::integer, {320, 60, 1280, 960}},  // 2x, not 2.25x with uneven strokes
        {1920, 1080, 480, Scaling::fit, {240, 0, 1440, 1080}},
        {1920, 1080, 480, Scaling::sharp, {240, 0, 1440, 1080}},  // the fit's picture, smoothed
        {1366, 768, 480, Scaling::sharp, {171, 0, 1024, 768}},
        {2560, 1440, 480, Scaling::integer, {320, 0, 1920, 1440}},
        {3840, 2160, 480, Scaling::integer, {640, 120, 2560, 1920}},
        {1000, 700, 480, Scaling::integer, {180, 110, 640, 480}},    // resized by hand
        {1279, 960, 480, Scaling::integer, {319, 240, 640, 480}},    // a pixel short of 2x: 1x
        {800, 600, 480, Scaling::integer, {80, 60, 640, 480}},
        {639, 480, 480, Scaling::integer, {0, 0, 639, 479}},          // smaller than 1x: fitted
        {320, 240, 480, Scaling::integer, {0, 0, 320, 240}},
        // The 350-line mode at 4:3, at least 640 wide: whole factors of 640 x 480.
        {640, 480, 350, Scaling::integer, {0, 0, 640, 480}},
        {934, 700, 350, Scaling::integer, {147, 110, 640, 480}},
        {1280, 960, 350, Scaling::integer, {0, 0, 1280, 960}},
        {1920, 1080, 350, Scaling::integer, {320, 60, 1280, 960}},
        {2560, 1440, 350, Scaling::integer, {320, 0, 1920, 1440}},
        {1280, 960, 350, Scaling::fit, {0, 0, 1280, 960}},
        {467, 350, 350, Scaling::integer, {0, 0, 467, 350}},          // smaller than 1x (full screen): fitted
        {0, 600, 480, Scaling::integer, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.lines) +
                     (c.scaling == Scaling::fit     ? " lines, fit"
                      : c.scaling == Scaling::sharp ? " lines, sharp"
                                                    : " lines, integer"));
        const Rect r = picture_area(c.width, c.height, c.lines, c.scaling);
        EXPECT_EQ(r.x, c.area.x);
        EXPECT_EQ(r.y, c.area.y);
        EXPECT_EQ(r.w, c.area.w);
        EXPECT_EQ(r.h, c.area.h);
        if (c.scaling == Scaling::integer && r.h >= picture_unit(c.lines)) {
            EXPECT_EQ(r.h % picture_unit(c.lines), 0) << "whole factors of the 1x picture";
        }
        if (r.h >= picture_unit(c.lines)) {
            // Every column and line of the screen has an output pixel of its own.
            EXPECT_GE(r.w, 640);
            EXPECT_GE(r.h, c.lines);
        }
    }
}

// The window's scale: the largest whole multiple whose window and frame fit
// the usable area (at least 1); an explicit scale is lowered to it, never raised.
TEST(WindowScale, LargestWholeMultipleWhoseWindowAndFrameFit) {
    constexpr FrameExtents NONE{0, 0, 0, 0};
    constexpr FrameExtents TITLED{20, 1, 5, 1};  // a title bar and thin borders
    struct Case {
        int width, height, lines;
        FrameExtents frame;
        int asked, scale;
    };
    const Case cases[] = {
        {800, 600, 480, NONE, 0, 1},       {800, 600, 480, TITLED, 0, 1},     {1280, 1024, 480, NONE, 0, 2},
        {1280, 1024, 480, TITLED, 0, 1},   // 2x with its frame is 1282 wide
        {1920, 1080, 480, TITLED, 0, 2},   {2560, 1440, 480, NONE, 0, 3},     {2560, 1440, 480, TITLED, 0, 2},
        {3840, 2160, 480, TITLED, 0, 4},   {1920, 1040, 480, TITLED, 0, 2},   {640, 480, 480, TITLED, 0, 1},
        {320, 200, 480, NONE, 0, 1},       {0, 0, 480, NONE, 0, 1},
        {1920, 1080, 480, TITLED, 3, 2},   {3840, 2160, 480, NONE, 16, 4},    {3840, 2160, 480, NONE, 1, 1},
        {1920, 1080, 480, TITLED, 2, 2},   {1920, 1080, 350, TITLED, 0, 2},   {1920, 1080, 350, TITLED, 4, 2},
        {800, 600, 350, TITLED, 0, 1},     {2560, 1440, 350, NONE, 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_scale(c.lines, c.width, c.height, c.frame, c.asked), c.scale)
            << c.width << "x" << c.height << ", " << c.lines << " lines, frame " << c.frame.left + c.frame.right << "x"
            << c.frame.top + c.frame.bottom << ", asked " << c.asked;
}

// The frame is centred in the usable area, and never above or left of it.
TEST(WindowPosition, FrameCentredAndTitleBarOnTheScreen) {
    struct Case {
        Rect usable;
        FrameExtents frame;
        int width, height;
        Point at;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {20, 1, 5, 1}, 1280, 960, {320, 67}},
        {{0, 0, 1920, 1080}, {0, 0, 0, 0}, 1280, 960, {320, 60}},
        {{0, 40, 1280, 984}, {20, 1, 5, 1}, 640, 480, {320, 299}},  // a panel along the top
        {{0, 0, 640, 480}, {20, 1, 5, 1}, 640, 480, {1, 20}},        // larger than the screen with its frame
        {{100, 0, 500, 400}, {0, 0, 0, 0}, 640, 480, {100, 0}},
    };
    for (const auto& c : cases) {
        const Point p = window_position(c.usable, c.frame, c.width, c.height);
        EXPECT_EQ(p.x, c.at.x) << c.width << "x" << c.height << " in " << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(p.y, c.at.y) << c.width << "x" << c.height << " in " << c.usable.w << "x" << c.usable.h;
    }
}

// Every output pixel belongs to the span of the screen pixel nearest-neighbour
// sampling takes for it, the spans tile the output in order, and no span is
// more than one pixel longer than another: sizes that are no whole multiple
// included, and outputs smaller than the screen.
TEST(ScaledSpans, TileTheOutputAsNearestNeighbourSamplesIt) {
    struct Case {
        int count, length;
        int shortest, longest;  // span lengths
    };
    const Case cases[] = {
        {640, 640, 1, 1},   {640, 1280, 2, 2}, {640, 1000, 1, 2}, {640, 641, 1, 2},  {640, 1440, 2, 3},
        {480, 1080, 2, 3},  {350, 960, 2, 3},  {350, 1080, 3, 4}, {350, 480, 1, 2},  {480, 350, 0, 1},
        {640, 639, 0, 1},   {640, 1, 0, 1},    {350, 3000, 8, 9}, {480, 10240, 21, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " onto " + std::to_string(c.length));
        EXPECT_EQ(scaled_edge(0, c.count, c.length), 0);
        EXPECT_EQ(scaled_edge(c.count, c.count, c.length), c.length);
        int shortest = c.length, longest = 0;
        for (int i = 0; i < c.count; ++i) {
            const Span s = scaled_span(i, c.count, c.length);
            ASSERT_EQ(s.first, i == 0 ? 0 : scaled_span(i - 1, c.count, c.length).end) << "pixel " << i;
            ASSERT_LE(s.first, s.end) << "pixel " << i;
            for (int u = s.first; u < s.end; ++u)
                ASSERT_EQ(static_cast<long long>(u) * c.count / c.length, i) << "output pixel " << u;
            shortest = std::min(shortest, s.end - s.first);
            longest = std::max(longest, s.end - s.first);
        }
        EXPECT_EQ(shortest, c.shortest);
        EXPECT_EQ(longest, c.longest);
    }
}

namespace {

// Two frames of colour indices, 16 x 6 within rows of 20 bytes, the same
// but for the pixels given.
struct Frames {
    static constexpr int WIDTH = 16, HEIGHT = 6, STRIDE = 20;
    std::vector<std::uint8_t> now = std::vector<std::uint8_t>(STRIDE * HEIGHT, 3);
    std::vector<std::uint8_t> was = std::vector<std::uint8_t>(STRIDE * HEIGHT, 3);
};

}  // namespace

TEST(ChangedArea, SmallestRectangleHoldingEveryDifference) {
    struct Pixel {
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Pixel> differing;
        PixelArea area;
    };
    const Case cases[] = {
        {"none", {}, {16, 6, 0, 0}},
        {"top_left", {{0, 0}}, {0, 0, 1, 1}},
        {"bottom_right", {{15, 5}}, {15, 5, 16, 6}},
        {"one_inside", {{7, 2}}, {7, 2, 8, 3}},
        {"a_whole_row", {{0, 3}, {15, 3}}, {0, 3, 16, 4}},
        {"two_rows_apart", {{9, 1}, {4, 4}}, {4, 1, 10, 5}},
        {"opposite_corners", {{15, 0}, {0, 5}}, {0, 0, 16, 6}},
        {"scattered", {{3, 1}, {12, 1}, {8, 2}, {5, 3}}, {3, 1, 13, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frames f;
        for (const Pixel p : c.differing) f.now[static_cast<std::size_t>(p.y * Frames::STRIDE + p.x)] = 9;
        // What lies beyond the width in each row is no part of the frame.
        for (int y = 0; y < Frames::HEIGHT; ++y) f.now[static_cast<std::size_t>(y * Frames::STRIDE + Frames::WIDTH + 1)] = 7;
        const PixelArea a = changed_area(f.now.data(), f.was.data(), Frames::WIDTH, Frames::HEIGHT, Frames::STRIDE);
        EXPECT_EQ(a.empty(), c.differing.empty());
        if (!c.differing.empty()) {
            EXPECT_EQ(a.x0, c.area.x0);
            EXPECT_EQ(a.y0, c.area.y0);
            EXPECT_EQ(a.x1, c.area.x1);
            EXPECT_EQ(a.y1, c.area.y1);
        }
    }
}
