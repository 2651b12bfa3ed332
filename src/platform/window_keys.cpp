/*
 * Turns an SDL key press into the PC key word the rest of the program works with. The physical key
 * is looked up in a fixed table, one modifier is chosen from those held down, and both go to
 * pc_key_word. A key outside the table gives 0 at both steps, so callers can test for 0 alone.
 * Nothing is kept between calls.
 */
#include "platform/window_keys.h"

#include <utility>

namespace {

// SDL scancode to PC scan code, from the PC keyboard's set-1 codes.
constexpr std::pair<SDL_Scancode, std::uint8_t> SCAN_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       // Esc
    {SDL_SCANCODE_1, 0x02},            {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},            {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},        // - _
    {SDL_SCANCODE_EQUALS, 0x0D},       // = +
    {SDL_SCANCODE_BACKSPACE, 0x0E},    // Backspace
    {SDL_SCANCODE_TAB, 0x0F},          // Tab
    {SDL_SCANCODE_Q, 0x10},            {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},            {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},  // [ {
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, // ] }
    {SDL_SCANCODE_RETURN, 0x1C},       // Enter
    {SDL_SCANCODE_KP_ENTER, 0x1C},     // keypad Enter, as Enter
    {SDL_SCANCODE_A, 0x1E},            {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},            {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},            {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},    // ; :
    {SDL_SCANCODE_APOSTROPHE, 0x28},   // ' "
    {SDL_SCANCODE_GRAVE, 0x29},        // ` ~
    {SDL_SCANCODE_BACKSLASH, 0x2B},    // \ |
    {SDL_SCANCODE_Z, 0x2C},            {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},            {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},        // , <
    {SDL_SCANCODE_PERIOD, 0x34},       // . >
    {SDL_SCANCODE_SLASH, 0x35},        // / ?
    {SDL_SCANCODE_SPACE, 0x39},        // Space
    {SDL_SCANCODE_F1, 0x3B},           {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},           {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},           {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_HOME, 0x47},         // Home
    {SDL_SCANCODE_UP, 0x48},           // Up arrow
    {SDL_SCANCODE_PAGEUP, 0x49},       // PgUp
    {SDL_SCANCODE_LEFT, 0x4B},         // Left arrow
    {SDL_SCANCODE_RIGHT, 0x4D},        // Right arrow
    {SDL_SCANCODE_END, 0x4F},          // End
    {SDL_SCANCODE_DOWN, 0x50},         // Down arrow
    {SDL_SCANCODE_PAGEDOWN, 0x51},     // PgDn
    {SDL_SCANCODE_INSERT, 0x52},       // Ins
    {SDL_SCANCODE_DELETE, 0x53},       // Del
    {SDL_SCANCODE_F11, 0x57},          {SDL_SCANCODE_F12, 0x58},
};

// The three ranges are the letter rows Q to P, A to L and Z to M. The codes between them belong to
// other keys: 0x1A, the left bracket, lies just past P (0x19) and is no letter.
bool is_letter_scan(std::uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

}  // namespace

// A linear search in which the first match wins. No entry holds 0, so 0 is free to mean "not
// found". Enter and keypad Enter both give 0x1C and cannot be told apart afterwards.
std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    for (const auto& [sdl, pc] : SCAN_TABLE)
        if (sdl == scancode) return pc;
    return 0;
}

KeyCode key_word_of(const SDL_Keysym& key) {
    const std::uint8_t scan = pc_scan_code(key.scancode);
    if (scan == 0) return 0;
    KeyModifier modifier = MOD_NONE;
    // A key word carries one modifier, so the order of the tests decides: Alt beats Ctrl, and Ctrl
    // beats Shift. Ctrl+Shift+A counts as Ctrl+A.
    if (key.mod & KMOD_ALT) modifier = MOD_ALT;
    else if (key.mod & KMOD_CTRL) modifier = MOD_CTRL;
    else {
        bool shift = (key.mod & KMOD_SHIFT) != 0;
        // Caps Lock inverts Shift instead of setting it: with both on, A comes out unshifted,
        // while the 1 key (0x02) follows Shift alone.
        if ((key.mod & KMOD_CAPS) && is_letter_scan(scan)) shift = !shift;  // Caps Lock turns letters only
        if (shift) modifier = MOD_SHIFT;
    }
    return pc_key_word(scan, modifier);
}
