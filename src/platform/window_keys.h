// The physical keys of the window as PC key words.
#pragma once

#include <SDL.h>

#include "platform/key_codes.h"

// The PC scan code of an SDL scancode (US layout); 0 for a key the PC had not.
std::uint8_t pc_scan_code(SDL_Scancode scancode);

// The key word of a key press; 0 for a key the table does not know.
KeyCode key_word_of(const SDL_Keysym& key);
