// The browser's key presses (KeyboardEvent code, key and modifiers) as PC key words.
#include <gtest/gtest.h>

#include "display/web/web_keys.h"

namespace {

struct Case {
    const char* code;
    const char* key;
    bool shift, ctrl, alt;
    KeyCode word;
};

}  // namespace

TEST(WebKeys, PressesGiveBiosKeyWordsWithTheLayoutsCharacter) {
    const Case cases[] = {
        {"Escape", "Escape", false, false, false, 0x011B},
        {"F1", "F1", false, false, false, 0x3B00},
        {"F1", "F1", true, false, false, 0x5400},
        {"F1", "F1", false, false, true, 0x6800},
        {"F5", "F5", false, false, false, 0x3F00},
        {"F10", "F10", false, false, false, 0x4400},
        {"F12", "F12", false, false, false, 0x8600},
        {"Enter", "Enter", false, false, false, 0x1C0D},
        {"Enter", "Enter", false, true, false, 0x1C0A},
        {"Space", " ", false, false, false, 0x3920},
        {"Backspace", "Backspace", false, false, false, 0x0E08},
        {"Tab", "Tab", true, false, false, 0x0F00},
        {"KeyA", "a", false, false, false, 0x1E61},
        {"KeyA", "A", true, false, false, 0x1E41},
        {"KeyA", "A", false, false, false, 0x1E41},  // Caps Lock: the character says so
        {"Digit1", "!", true, false, false, 0x0221},
        {"ArrowUp", "ArrowUp", false, false, false, 0x4800},
        {"Home", "Home", false, true, false, 0x7700},
        {"Delete", "Delete", false, false, false, 0x5300},
        {"KeyX", "x", false, false, true, 0x2D00},  // Alt words follow the place
        // Another layout: the character is the layout's, the scan code the place's.
        {"KeyQ", "a", false, false, false, 0x1061},   // AZERTY's A
        {"KeyY", "z", false, false, false, 0x157A},   // QWERTZ's Z
        {"Digit1", "&", false, false, false, 0x0226}, // AZERTY's unshifted 1 key
        {"Digit2", "\xC3\xA9", false, false, false, 0x0382},  // é, as code page 437 has it
        {"Minus", "\xC3\x9F", false, false, false, 0x0CE1},   // ß
        {"KeyE", "\xE2\x82\xAC", false, true, true, 0},     // AltGr's €: code page 437 has none, no press
        {"IntlYen", "\xC2\xA5", false, false, false, 0x009D}, // a key the PC had not: its character alone
        {"Digit1", "Unidentified", false, false, false, 0},      // a character key that typed nothing
        {"Digit1", "1", false, false, true, 0x7800},             // Alt with the digit row: codes of their own
        {"Numpad1", "1", false, false, true, 0},                 // Alt with the pad: the PC's character entry
        {"BracketLeft", "[", false, true, false, 0x1A1B},
        {"KeyQ", "@", false, true, true, 0x1040},     // AltGr (Ctrl+Alt) types the layout's @
        {"KeyD", "d", false, true, false, 0x2004},    // Ctrl+D: the end of console input
        {"KeyW", "z", false, true, false, 0x111A},    // Ctrl+Z where the layout has the Z
        {"Digit1", "1", false, true, false, 0},       // Ctrl+1 has no BIOS word
        // The number pad: digits with Num Lock on, the PC's pad words with it off.
        {"Numpad7", "7", false, false, false, 0x4737},
        {"Numpad7", "Home", false, false, false, 0x4700},
        {"Numpad8", "ArrowUp", false, false, false, 0x4800},
        {"Numpad3", "PageDown", false, false, false, 0x5100},
        {"Numpad0", "0", false, false, false, 0x5230},
        {"Numpad0", "Insert", false, false, false, 0x5200},
        {"NumpadDecimal", ".", false, false, false, 0x532E},
        {"NumpadDecimal", "Delete", false, false, false, 0x5300},
        {"Numpad5", "5", false, false, false, 0x4C35},
        {"Numpad5", "Clear", false, false, false, 0},  // no word with Num Lock off
        {"NumpadAdd", "+", false, false, false, 0x4E2B},
        {"NumpadSubtract", "-", false, false, false, 0x4A2D},
        {"NumpadMultiply", "*", false, false, false, 0x372A},
        {"NumpadDivide", "/", false, false, false, 0x352F},
        {"NumpadEnter", "Enter", false, false, false, 0x1C0D},
        // No press: modifier and lock keys alone, Pause, dead keys, keys the PC had not.
        {"ShiftLeft", "Shift", true, false, false, 0},
        {"ControlRight", "Control", false, true, false, 0},
        {"AltLeft", "Alt", false, false, true, 0},
        {"CapsLock", "CapsLock", false, false, false, 0},
        {"NumLock", "NumLock", false, false, false, 0},
        {"ScrollLock", "ScrollLock", false, false, false, 0},
        {"Pause", "Pause", false, false, false, 0},
        {"BracketLeft", "Dead", false, false, false, 0},
        {"MetaLeft", "Meta", false, false, false, 0},
        {"F13", "F13", false, false, false, 0},
        {"", "Unidentified", false, false, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web_key_word({c.code, c.key, c.shift, c.ctrl, c.alt}), c.word)
            << c.code << " '" << c.key << "' shift " << c.shift << " ctrl " << c.ctrl << " alt " << c.alt;
    }
}

TEST(WebKeys, CtrlCAndCtrlBreakEndTheProgram) {
    const Case ends[] = {
        {"KeyC", "c", false, true, false, 0},
        {"KeyC", "C", true, true, false, 0},
        {"KeyI", "c", false, true, false, 0},  // Dvorak's C
        {"Pause", "Cancel", false, true, false, 0},
    };
    for (const auto& c : ends) EXPECT_TRUE(web_key_ends_program({c.code, c.key, c.shift, c.ctrl, c.alt})) << c.code;
    const Case others[] = {
        {"KeyC", "c", false, false, false, 0},
        {"KeyC", "c", false, true, true, 0},  // AltGr
        {"Pause", "Pause", false, false, false, 0},
        {"KeyD", "d", false, true, false, 0},
    };
    for (const auto& c : others) EXPECT_FALSE(web_key_ends_program({c.code, c.key, c.shift, c.ctrl, c.alt})) << c.code;
}
