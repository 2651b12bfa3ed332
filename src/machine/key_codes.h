// 16-bit key codes as the PC BIOS reports them: scan code high, character low
// (0 for function and cursor keys). Their names are key_names.h's, the
// characters' code page code_page.h's.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

constexpr KeyCode KEY_ESC = 0x011B;
constexpr KeyCode KEY_F1 = 0x3B00;
constexpr KeyCode KEY_F2 = 0x3C00;
constexpr KeyCode KEY_F3 = 0x3D00;
constexpr KeyCode KEY_F4 = 0x3E00;
constexpr KeyCode KEY_F5 = 0x3F00;
constexpr KeyCode KEY_F6 = 0x4000;
constexpr KeyCode KEY_F10 = 0x4400;

// PC scan codes of the keys that have no character of their own.
enum PcScan : std::uint8_t {
    SCAN_ESC = 0x01,
    SCAN_BACKSPACE = 0x0E,
    SCAN_TAB = 0x0F,
    SCAN_ENTER = 0x1C,
    SCAN_SPACE = 0x39,
    SCAN_F1 = 0x3B,  // F1 to F10 follow in order
    SCAN_F10 = 0x44,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PAGE_UP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PAGE_DOWN = 0x51,
    SCAN_INSERT = 0x52,
    SCAN_DELETE = 0x53,
    SCAN_F11 = 0x57,
    SCAN_F12 = 0x58,
};

enum KeyModifier { MOD_NONE, MOD_SHIFT, MOD_CTRL, MOD_ALT };

// The key word the BIOS gives for a scan code with a modifier; 0 when it gives none.
KeyCode pc_key_word(std::uint8_t scan, KeyModifier modifier);

// A press as the PC's keyboard would have seen it, from whichever display
// reported it.
struct PcPress {
    std::uint8_t scan = 0;     // the key's place; 0 for a key the PC had not
    std::uint32_t typed = 0;   // the code point the layout typed; 0 for none
    std::uint32_t letter = 0;  // the layout's character on the key, which Ctrl makes a control code
    bool shift = false;
    bool ctrl = false;         // Ctrl and Alt as the PC had them: AltGr is neither
    bool alt = false;
    bool pad_entry = false;    // a key of the number pad with which Alt entered characters (all but its Enter)
};

// The key word of a press: what the layout typed, at the key's place, and
// Ctrl and Alt words as the PC gave them; 0 for one that is no press (a dead
// key, a character code page 437 lacks, Alt on the pad).
KeyCode pc_key_word_of(const PcPress& press);

// The key word of a printable ASCII character typed on a US keyboard; 0 if none.
KeyCode key_for_char(char c);

