// The browser's key presses as PC key words. Pure: the page hands over what
// its keydown event says, and no browser library is needed to read it.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/key_codes.h"

// A keydown event: the key's place (KeyboardEvent.code, named after the US
// layout), what the layout makes of it (KeyboardEvent.key: a character, or a
// name such as "F5" or "Home"), and the modifiers held.
struct BrowserKey {
    std::string_view code;
    std::string_view key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The PC scan code of a key's place; 0 for a key the PC had not.
std::uint8_t web_scan_code(std::string_view code);

// The key word of a press; 0 for one that is no press (a modifier or lock
// key alone, Pause, a dead key, a key the table does not know).
KeyCode web_key_word(const BrowserKey& key);

// Ctrl+C or Ctrl+Break: the end of the program, as in a terminal.
bool web_key_ends_program(const BrowserKey& key);
