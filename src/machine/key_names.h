// The names of keys in key scripts and session files (--keys "40:F3,900:Esc").
#pragma once

#include <string>
#include <string_view>

#include "machine/key_codes.h"

// A key by name: Esc, F1..F12, Enter, Space, Tab, Backspace, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Ins, Del (any case), a single printable character, or a
// hex code 0x1..0xFFFF. Returns 0 when the name means nothing.
KeyCode key_from_name(std::string_view name);

// A key's name in the same syntax, read back as the same code: its name,
// its character, or its hex code.
std::string key_script_name(KeyCode code);
