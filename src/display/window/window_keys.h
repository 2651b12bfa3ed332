// The window's key presses as PC key words: the scan code half is the key's
// position (the PC's set-1 codes, whatever the desktop's layout), the
// character half what the layout typed (as code page 437).
#pragma once

#include <SDL.h>

#include <cstddef>

#include "machine/key_codes.h"

// One press as SDL reports it: the key event and the text SDL_TEXTINPUT
// gave for it right behind (null when none came).
struct KeyPress {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode sym = SDLK_UNKNOWN;  // the layout's symbol without Shift (SDL gives the digit row as 1..0)
    Uint16 mod = KMOD_NONE;
    const char* text = nullptr;
};

// A key event's press: SDL queues the text the key typed right behind its
// key event, so that text is taken off the queue into `text` (which must
// outlive the press) and the two make one press.
KeyPress press_of_key_event(const SDL_Keysym& key, char (&text)[SDL_TEXTINPUTEVENT_TEXT_SIZE]);

// The PC scan code of a key's position; 0 for a key the PC had not.
std::uint8_t pc_scan_code(SDL_Scancode scancode);

// The key word of a press; 0 for no press (a modifier or lock key alone,
// Pause, a dead key, a key the PC had not).
KeyCode key_word_of(const KeyPress& press);

// Text that came with no key (typed by an input method or a tool): one word
// per character, with no scan code, as the PC's Alt+number-pad entry gave
// them; characters code page 437 lacks are left out. The number of words.
std::size_t key_words_of_text(const char* text, KeyCode* words, std::size_t capacity);

// Ctrl+C (the layout's C) or Ctrl+Break: the end of the program.
bool ends_program(const KeyPress& press);

// Alt+Enter: the window's own full-screen key.
bool toggles_fullscreen(const KeyPress& press);
