/*
 * Checks a screen against its stored PNG in order: presence, size, palette, then pixels. A failed
 * ASSERT leaves only this function, so the calling test runs on.
 */
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output/png/png_file.h"

void expect_golden(const IndexedImage& actual, const std::string& name) {
    const std::filesystem::path dir = VORLIX_GOLDEN_DIR;
    const auto reference = dir / (name + ".png");
    const auto mismatch = dir / (name + "-ACTUAL.png");
    IndexedImage expected;
    if (!std::filesystem::exists(reference)) {
        write_indexed_png(reference.c_str(), actual);
        ADD_FAILURE() << "no reference screen " << reference << "; wrote it from this run: look at it, then commit it";
        return;
    }
    ASSERT_TRUE(read_indexed_png(reference.c_str(), expected)) << reference;
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    // An empty palette skips the colour check; otherwise equal lengths are required first, since
    // the loop indexes both palettes with i.
    if (!actual.palette.empty()) {
        ASSERT_EQ(actual.palette.size(), expected.palette.size()) << name << ": the palette's length";
        for (std::size_t i = 0; i < actual.palette.size(); ++i) {
            const Rgb a = actual.palette[i], e = expected.palette[i];
            EXPECT_TRUE(a.r == e.r && a.g == e.g && a.b == e.b) << name << ": palette colour " << i;
        }
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    // The count rises only on a mismatch, so first is set once, at the earliest one.
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (actual.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
    if (differing == 0) {
        // Clears the picture left by an earlier failing run; an absent file is no error here.
        std::filesystem::remove(mismatch);
        return;
    }
    // Pixels lie row by row: at width 320, index 645 is reported as (5, 2).
    write_indexed_png(mismatch.c_str(), actual);
    ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << first % actual.width << ", "
                  << first / actual.width << "); this run's screen is in " << mismatch;
}
