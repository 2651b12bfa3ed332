// The window's physical keys (SDL scancodes and modifiers) as PC key words.
#include <gtest/gtest.h>

#include "platform/window_keys.h"

TEST(WindowKeys, PhysicalKeysWithModifiersGiveBiosKeyWords) {
    struct Case {
        SDL_Scancode scancode;
        Uint16 mod;
        KeyCode word;
    };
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
        SDL_Keysym key{};
        key.scancode = c.scancode;
        key.mod = c.mod;
        EXPECT_EQ(key_word_of(key), c.word) << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
    }
}
