// The window's pure parts: where the 4:3 picture goes, the window scale, and
// physical keys as PC key words.
#include <gtest/gtest.h>

#include "platform/window_geometry.h"
#include "platform/window_keys.h"

TEST(Letterbox, LargestCentredFourByThreeArea) {
    struct Case {
        int width, height;
        Rect area;
    };
    // For 1920x1080 the height limits: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 left
    // on each side. For 1080x1920 the width limits: 1080 * 3 / 4 = 810 high, with 555 above and
    // below. 1x1 must still give a one-pixel picture although three quarters of 1 is less than 1,
    // and a zero width gives an all-zero area.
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

TEST(WindowScale, LargestWholeMultipleThatFitsUpToThree) {
    struct Case {
        int width, height, scale;
    };
    // Scale n needs n * 640 by n * 480 pixels. 1919x1440 is one column short of 1920 and drops to
    // 2; 1280x959 is one row short of 960 and drops to 1. 3840x2160 has room for 4 but stops at 3,
    // and sizes below 640x480 still give 1, not 0.
    const Case cases[] = {
        {1280, 1024, 2}, {1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 3}, {1920, 1440, 3},
        {1919, 1440, 2}, {1280, 959, 1},  {800, 600, 1},   {320, 200, 1},   {0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(pick_window_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(WindowKeys, PhysicalKeysWithModifiersGiveBiosKeyWords) {
    struct Case {
        SDL_Scancode scancode;
        Uint16 mod;
        KeyCode word;
    };
    // The high byte is the key's scan code, the low byte its character: A gives 0x1E with 0x61 for
    // 'a', or 0x41 with Shift. Ctrl makes the low byte the letter's place in the alphabet (Z is
    // 26, 0x1A) and Alt clears it; on F1, Shift and Alt change the high byte instead.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},
        {SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
        {SDL_SCANCODE_F1, KMOD_LSHIFT, 0x5400},
        {SDL_SCANCODE_F10, KMOD_NONE, 0x4400},
        {SDL_SCANCODE_F11, KMOD_NONE, 0x8500},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D},
        {SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
        {SDL_SCANCODE_A, KMOD_NONE, 0x1E61},
        {SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, 0x1E61},  // Caps Lock and Shift cancel on letters
        {SDL_SCANCODE_1, KMOD_CAPS, 0x0231},                // and Caps Lock leaves digits alone
        {SDL_SCANCODE_1, KMOD_LSHIFT, 0x0221},
        {SDL_SCANCODE_D, KMOD_LCTRL, 0x2004},  // Ctrl+D: the end of console input
        {SDL_SCANCODE_Z, KMOD_RCTRL, 0x2C1A},
        {SDL_SCANCODE_A, KMOD_LALT, 0x1E00},
        {SDL_SCANCODE_F1, KMOD_LALT, 0x6800},
        {SDL_SCANCODE_X, KMOD_RALT, 0x2D00},
        {SDL_SCANCODE_UP, KMOD_NONE, 0x4800},
        {SDL_SCANCODE_DELETE, KMOD_NONE, 0x5300},
        {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x353F},
        {SDL_SCANCODE_LGUI, KMOD_NONE, 0},  // keys the PC had not: never queued
        {SDL_SCANCODE_F13, KMOD_NONE, 0},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const auto& c : cases) {
        // Zeroed first, so sym stays 0 and the word has to come from the scancode and modifiers.
        SDL_Keysym key{};
        key.scancode = c.scancode;
        key.mod = c.mod;
        EXPECT_EQ(key_word_of(key), c.word) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}
