#include "display/window/window_keys.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "machine/code_page.h"
#include "platform/utf8.h"

namespace {

// SDL scancode (a key's position, named as on a US keyboard) to the PC's set-1 scan code.
constexpr std::pair<SDL_Scancode, std::uint8_t> SCAN_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},        // Esc
    {SDL_SCANCODE_1, 0x02},             {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},             {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},             {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},         // - _
    {SDL_SCANCODE_EQUALS, 0x0D},        // = +
    {SDL_SCANCODE_BACKSPACE, 0x0E},     // Backspace
    {SDL_SCANCODE_TAB, 0x0F},           // Tab
    {SDL_SCANCODE_Q, 0x10},             {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},             {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},             {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},   // [ {
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},  // ] }
    {SDL_SCANCODE_RETURN, 0x1C},        // Enter
    {SDL_SCANCODE_A, 0x1E},             {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},             {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},             {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},     // ; :
    {SDL_SCANCODE_APOSTROPHE, 0x28},    // ' "
    {SDL_SCANCODE_GRAVE, 0x29},         // ` ~
    {SDL_SCANCODE_BACKSLASH, 0x2B},     // \ |
    {SDL_SCANCODE_NONUSHASH, 0x2B},     // the ISO key left of Enter, where \ stands on the US keyboard
    {SDL_SCANCODE_Z, 0x2C},             {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},             {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},         // , <
    {SDL_SCANCODE_PERIOD, 0x34},        // . >
    {SDL_SCANCODE_SLASH, 0x35},         // / ?
    {SDL_SCANCODE_SPACE, 0x39},         // Space
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // the ISO key beside left Shift (< > on many layouts)
    {SDL_SCANCODE_F1, 0x3B},            {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},            {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},            {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_F11, 0x57},           {SDL_SCANCODE_F12, 0x58},
    // The grey keys report the pad's codes, as the BIOS's key word does.
    {SDL_SCANCODE_HOME, 0x47},          // Home
    {SDL_SCANCODE_UP, 0x48},            // Up arrow
    {SDL_SCANCODE_PAGEUP, 0x49},        // PgUp
    {SDL_SCANCODE_LEFT, 0x4B},          // Left arrow
    {SDL_SCANCODE_RIGHT, 0x4D},         // Right arrow
    {SDL_SCANCODE_END, 0x4F},           // End
    {SDL_SCANCODE_DOWN, 0x50},          // Down arrow
    {SDL_SCANCODE_PAGEDOWN, 0x51},      // PgDn
    {SDL_SCANCODE_INSERT, 0x52},        // Ins
    {SDL_SCANCODE_DELETE, 0x53},        // Del
    // The number pad: digits with Num Lock, the cursor keys without.
    {SDL_SCANCODE_KP_7, 0x47},          {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},      // pad -
    {SDL_SCANCODE_KP_4, 0x4B},          {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},       // pad +
    {SDL_SCANCODE_KP_1, 0x4F},          {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},          // pad 0 / Ins
    {SDL_SCANCODE_KP_PERIOD, 0x53},     // pad . / Del
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},   // pad *
    {SDL_SCANCODE_KP_DIVIDE, 0x35},     // pad / (the / key's code)
    {SDL_SCANCODE_KP_ENTER, 0x1C},      // pad Enter (the Enter key's code)
};

bool on_pad(SDL_Scancode scancode) { return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD; }

bool has_text(const KeyPress& press) { return press.text != nullptr && press.text[0] != '\0'; }

// Right Alt is AltGr where the layout types something else with it; where it
// types only the key's own symbol (or nothing) it is a plain Alt.
bool alt_held(const KeyPress& press) {
    if (press.mod & KMOD_LALT) return true;
    if (!(press.mod & KMOD_RALT)) return false;
    if (!has_text(press)) return true;
    const unsigned char typed = static_cast<unsigned char>(press.text[0]);
    return typed < 0x80 && static_cast<SDL_Keycode>(SDL_tolower(typed)) == press.sym;
}

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
    for (const auto& [sdl, pc] : SCAN_TABLE)
        if (sdl == scancode) return pc;
    return 0;
}

KeyCode key_word_of(const KeyPress& press) {
    PcPress pc;
    pc.scan = pc_scan_code(press.scancode);
    std::uint32_t typed = 0;
    if (has_text(press) && utf8_sequence(press.text, 0, &typed) == 0) return 0;  // text that is not UTF-8 types nothing
    pc.typed = typed;
    pc.letter = press.sym >= 0 && press.sym < 0x80 ? static_cast<std::uint32_t>(press.sym) : 0;
    pc.shift = (press.mod & KMOD_SHIFT) != 0;
    pc.ctrl = (press.mod & KMOD_CTRL) != 0;
    pc.alt = alt_held(press) && !pc.ctrl;
    pc.pad_entry = on_pad(press.scancode) && press.scancode != SDL_SCANCODE_KP_ENTER;
    return pc_key_word_of(pc);
}

std::size_t key_words_of_text(const char* text, KeyCode* words, std::size_t capacity) {
    const std::string_view all(text);
    std::size_t n = 0;
    for (std::size_t i = 0; n < capacity && i < all.size();) {
        std::uint32_t code_point = 0;
        const std::size_t length = utf8_sequence(all, i, &code_point);
        i += length != 0 ? length : 1;  // a malformed byte is skipped
        const std::uint8_t c = length != 0 ? cp437_of(code_point) : 0;
        if (c != 0) words[n++] = c;
    }
    return n;
}

bool ends_program(const KeyPress& press) {
    if (!(press.mod & KMOD_CTRL)) return false;
    return press.sym == SDLK_c || press.scancode == SDL_SCANCODE_PAUSE;
}

bool toggles_fullscreen(const KeyPress& press) {
    return (press.mod & KMOD_ALT) && !(press.mod & KMOD_CTRL) &&
           (press.scancode == SDL_SCANCODE_RETURN || press.scancode == SDL_SCANCODE_KP_ENTER);
}

KeyPress press_of_key_event(const SDL_Keysym& key, char (&text)[SDL_TEXTINPUTEVENT_TEXT_SIZE]) {
    KeyPress press{key.scancode, key.sym, key.mod, nullptr};
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
        std::memcpy(text, next.text.text, sizeof text);
        text[sizeof text - 1] = '\0';
        press.text = text;
    }
    return press;
}
