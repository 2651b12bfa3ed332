// The GIF encoder, read back with giflib's own decoder: every frame decodes
// to the picture handed in, only what changed is stored, identical pictures
// lengthen the delay before them, and the delays add up exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "output/gif/gif_encoder.h"
#include "machine/palette.h"
#include "testkit/gif_reader.h"

namespace {

// Pixels are stored row by row, one palette index per byte, with no padding. A picture's width is
// therefore also its stride, which is what encode() passes on.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Picture(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A reproducible busy picture: what a grid of cells looks like.
Picture noise(int w, int h, unsigned seed) {
    // The same seed gives the same picture on every run, since unsigned arithmetic wraps by
    // definition. The colour comes from bits 16 to 19 because the lowest bits of such a generator
    // repeat after a few steps.
    Picture p(w, h);
    for (auto& px : p.pixels) {
        seed = seed * 1103515245u + 12345u;
        px = static_cast<std::uint8_t>((seed >> 16) & 15);
    }
    return p;
}

// Gives each test a file path of its own and the round trip through it: encode() writes the
// pictures with GifEncoder and returns what read_gif finds in the file.
class GifFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time from writing
        // over each other's file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("vorlix-gif-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".gif"))
                    .string();
    }
    // Removing a file that was never created is no error, so a test that stops early still tears
    // down.
    void TearDown() override { std::filesystem::remove(path_); }

    // Encodes the pictures, each from its time, until end_cs; reads the file back.
    GifRead encode(const std::vector<std::pair<Picture, std::uint64_t>>& pictures, std::uint64_t end_cs, int an = 1,
                   int ad = 1) {
        // The list must not be empty and its pictures must share one size, because the first one
        // sets the size of the GIF. The checks here are EXPECT, since ASSERT cannot be used in a
        // function that returns a value.
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        GifEncoder encoder;
        EXPECT_TRUE(encoder.begin(f, pictures.front().first.width, pictures.front().first.height, an, ad));
        // Times are absolute centiseconds from the start, not delays: a frame's delay is the
        // distance to the next change, or to end_cs for the last one.
        for (const auto& [picture, cs] : pictures) encoder.picture(picture.pixels.data(), picture.width, cs);
        EXPECT_TRUE(encoder.finish(end_cs)) << encoder.error();
        frames_written_ = encoder.stats().frames;
        // Closing flushes what stdio still buffers; read_gif opens the file by its path and would
        // otherwise find it cut short.
        std::fclose(f);
        return read_gif(path_);
    }

    std::string path_;
    std::uint64_t frames_written_ = 0;
};

TEST_F(GifFile, EveryFrameDecodesToItsPictureAndTheDelaysAddUp) {
    Picture a = noise(64, 40, 1);
    Picture b = a;
    // Adding 1 modulo 16 keeps the index within the palette and is sure to change it; the other
    // tests change pixels in the same way.
    for (int x = 10; x < 20; ++x) b.at(x, 5) = static_cast<std::uint8_t>((b.at(x, 5) + 1) & 15);
    Picture c = b;
    // Opposite corners change, so the rectangle around the changes is the whole picture although
    // only two pixels differ.
    c.at(63, 39) = static_cast<std::uint8_t>((c.at(63, 39) + 7) & 15);
    c.at(0, 0) = static_cast<std::uint8_t>((c.at(0, 0) + 3) & 15);
    const GifRead gif = encode({{a, 0}, {b, 4}, {c, 13}}, 20);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 40);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].picture.pixels, a.pixels);
    EXPECT_EQ(gif.frames[1].picture.pixels, b.pixels);
    EXPECT_EQ(gif.frames[2].picture.pixels, c.pixels);
    // The delays are the gaps between the times: 4 - 0, 13 - 4 and 20 - 13.
    EXPECT_EQ(gif.frames[0].delay_cs, 4);
    EXPECT_EQ(gif.frames[1].delay_cs, 9);
    EXPECT_EQ(gif.frames[2].delay_cs, 7);
    EXPECT_EQ(gif.total_cs(), 20);
    for (const auto& f : gif.frames) EXPECT_EQ(f.disposal, 1) << "each frame stays for the next (do not dispose)";
}

TEST_F(GifFile, HoldsThePaletteAndLoopsForEver) {
    const GifRead gif = encode({{noise(8, 8, 2), 0}}, 10);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.colours, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gif.palette[3 * i], PALETTE[i].r) << i;
        EXPECT_EQ(gif.palette[3 * i + 1], PALETTE[i].g) << i;
        EXPECT_EQ(gif.palette[3 * i + 2], PALETTE[i].b) << i;
    }
    EXPECT_TRUE(gif.loops);
    // In the looping extension a count of 0 means without end.
    EXPECT_EQ(gif.loop_count, 0);
}

TEST_F(GifFile, AnIdenticalPictureLengthensTheDelayBeforeIt) {
    const Picture a = noise(32, 32, 3);
    Picture b = a;
    b.at(3, 3) = static_cast<std::uint8_t>((b.at(3, 3) + 1) & 15);
    // The repeats at 4, 8 and 16 add no frame: a stands from 0 to 12 and b from 12 to 20.
    const GifRead gif = encode({{a, 0}, {a, 4}, {a, 8}, {b, 12}, {b, 16}}, 20);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay_cs, 12);
    EXPECT_EQ(gif.frames[1].delay_cs, 8);
}

TEST_F(GifFile, AFrameStoresOnlyTheRectangleThatChanged) {
    const Picture a = noise(100, 80, 4);
    Picture b = a;
    // The first two changes set the bounds, columns 30 to 45 and rows 20 to 61, so 16 by 42. The
    // third lies inside them and must not widen the rectangle.
    b.at(30, 20) = static_cast<std::uint8_t>((b.at(30, 20) + 1) & 15);
    b.at(45, 61) = static_cast<std::uint8_t>((b.at(45, 61) + 1) & 15);
    b.at(38, 40) = static_cast<std::uint8_t>((b.at(38, 40) + 1) & 15);
    const GifRead gif = encode({{a, 0}, {b, 5}}, 10);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].width, 100) << "the first frame is the whole picture";
    EXPECT_EQ(gif.frames[0].height, 80);
    EXPECT_EQ(gif.frames[0].transparent, -1);
    const GifFrameRead& f = gif.frames[1];
    EXPECT_EQ(f.left, 30);
    EXPECT_EQ(f.top, 20);
    EXPECT_EQ(f.width, 16);
    EXPECT_EQ(f.height, 42);
    EXPECT_EQ(f.picture.pixels, b.pixels);
}

// Scattered changes on a busy picture code smaller with the rest see-through;
// a rectangle changed throughout has nothing to see through.
TEST_F(GifFile, UnchangedPixelsAreTransparentWhereThatCodesSmaller) {
    const Picture a = noise(120, 120, 5);
    Picture sparse = a;
    // Eighteen pixels change, in columns 0 to 119 and rows 0 to 107, so nearly all of the 120 by
    // 108 rectangle around them is unchanged.
    for (int i = 0; i < 120; i += 7) sparse.at(i, (i * 13) % 120) = static_cast<std::uint8_t>((a.at(i, (i * 13) % 120) + 1) & 15);
    Picture dense = sparse;
    // Built on sparse, the picture just before it, so that the difference is exactly this 20 by 20
    // block. Adding 5 modulo 16 leaves no pixel of it as it was.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) dense.at(x, y) = static_cast<std::uint8_t>((sparse.at(x, y) + 5) & 15);
    const GifRead gif = encode({{a, 0}, {sparse, 5}, {dense, 10}}, 15);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_GE(gif.frames[1].transparent, 0) << "scattered changes";
    EXPECT_EQ(gif.frames[1].picture.pixels, sparse.pixels);
    EXPECT_EQ(gif.frames[2].transparent, -1) << "every pixel of the rectangle changed";
    EXPECT_EQ(gif.frames[2].width, 20);
    EXPECT_EQ(gif.frames[2].picture.pixels, dense.pixels);
}

TEST_F(GifFile, TakesPicturesOutOfAWiderScreen) {
    // The grid's square out of a 640-wide screen: stride 640, an offset start.
    std::vector<std::uint8_t> screen(640 * 300, 0);
    // As 640 * 7 is a multiple of 16, the first term alone would make all rows equal; adding the
    // row number lets a picture read from the wrong row show up.
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>((i * 7 + i / 640) & 15);
    // Row 120, column 350: the 50 by 50 square lies wholly inside the 640 by 300 screen.
    const std::uint8_t* square = &screen[120 * 640 + 350];
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(f, 50, 50));
    encoder.picture(square, 640, 0);
    ASSERT_TRUE(encoder.finish(4));
    std::fclose(f);
    const GifRead gif = read_gif(path_);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u);
    // The decoded picture has a stride of 50, the source one of 640.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(gif.frames[0].picture.pixels[static_cast<std::size_t>(y) * 50 + x], square[y * 640 + x]) << x << "," << y;
}

TEST_F(GifFile, ADelayLongerThanTheFormatHoldsGoesOnInFramesThatChangeNothing) {
    const Picture a = noise(16, 16, 6);
    Picture b = a;
    b.at(5, 5) = static_cast<std::uint8_t>((b.at(5, 5) + 1) & 15);
    // A GIF delay is a 16-bit number, at most 65535. The 150000 of a become 65535 + 65535 + 18930,
    // and b has the last 10.
    const GifRead gif = encode({{a, 0}, {b, 150000}}, 150010);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 4u);
    EXPECT_EQ(gif.frames[0].delay_cs, 65535);
    EXPECT_EQ(gif.frames[1].delay_cs, 65535);
    EXPECT_EQ(gif.frames[2].delay_cs, 150000 - 2 * 65535);
    EXPECT_EQ(gif.frames[1].picture.pixels, a.pixels);
    EXPECT_EQ(gif.frames[2].picture.pixels, a.pixels);
    EXPECT_EQ(gif.frames[3].picture.pixels, b.pixels);
    EXPECT_EQ(gif.total_cs(), 150010);
}

TEST_F(GifFile, WithNoPictureAtAllTheFileShowsABlankScreen) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(f, 20, 10));
    // With no picture given, finish itself must supply the frame: 20 * 10 pixels of index 0,
    // lasting from 0 to 7.
    ASSERT_TRUE(encoder.finish(7));
    std::fclose(f);
    const GifRead gif = read_gif(path_);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].picture.pixels, std::vector<std::uint8_t>(200, 0));
    EXPECT_EQ(gif.frames[0].delay_cs, 7);
}

TEST(GifAspect, TheHeaderHoldsTheNearestPixelAspect) {
    struct Case {
        int numerator, denominator;
        int byte;
    };
    // The byte is the aspect times 64, less 15, rounded: 35/48 gives 31.67, so 32, and 4/1 gives
    // 241. 5/1 would give 305 and is held at 255, the most a byte can hold. Square pixels get 0,
    // which in a GIF means that no aspect is given.
    const Case cases[] = {
        {1, 1, 0},     // square pixels: none given
        {35, 48, 32},  // the 350-line mode shown at 4:3: (32 + 15) / 64 = 0.734
        {1, 4, 1},     // (aspect x 64 - 15) below 1 is held as 1
        {4, 1, 241},
        {5, 1, 255},
    };
    for (const auto& c : cases) EXPECT_EQ(GifEncoder::aspect_byte(c.numerator, c.denominator), c.byte) << c.numerator << "/" << c.denominator;
}

TEST_F(GifFile, TheTallPixelsOfThe350LineModeAreInTheHeader) {
    const GifRead tall = encode({{noise(64, 35, 7), 0}}, 4, 35, 48);
    ASSERT_TRUE(tall.ok) << tall.error;
    EXPECT_EQ(tall.aspect_byte, 32);
    const GifRead square = encode({{noise(64, 48, 7), 0}}, 4);
    ASSERT_TRUE(square.ok) << square.error;
    EXPECT_EQ(square.aspect_byte, 0);
}

// A stream whose every write the system refuses, as a full disk does.
ssize_t refuse_write(void* /*cookie*/, const char* /*data*/, std::size_t /*size*/) {
    // The reason expected from error() is the system's text for this errno.
    errno = ENOSPC;
    return -1;
}

TEST(GifWriteFailure, IsReportedWithTheSystemsReason) {
    std::FILE* f = fopencookie(nullptr, "wb", cookie_io_functions_t{nullptr, refuse_write, nullptr, nullptr});
    ASSERT_NE(f, nullptr);
    GifEncoder encoder;
    // The result is not checked here: stdio buffers, so a refused write may only come to light at
    // a later flush. By finish it must be known.
    encoder.begin(f, 640, 480);
    const Picture p = noise(640, 480, 8);
    encoder.picture(p.pixels.data(), 640, 0);
    EXPECT_FALSE(encoder.finish(10));
    EXPECT_EQ(encoder.error(), "No space left on device");
    std::fclose(f);
}

}  // namespace
