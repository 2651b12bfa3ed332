#include "platform/web_keys.h"

#include <utility>

namespace {

// KeyboardEvent.code to PC scan code, from the PC keyboard's set-1 codes. The
// number pad has the PC's own pad codes; its Enter and / act as the main ones.
constexpr std::pair<std::string_view, std::uint8_t> SCAN_TABLE[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},       {"Digit2", 0x03},       {"Digit3", 0x04},    {"Digit4", 0x05},
    {"Digit5", 0x06},       {"Digit6", 0x07},       {"Digit7", 0x08},    {"Digit8", 0x09},
    {"Digit9", 0x0A},       {"Digit0", 0x0B},
    {"Minus", 0x0C},        // - _
    {"Equal", 0x0D},        // = +
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},         {"KeyW", 0x11},         {"KeyE", 0x12},      {"KeyR", 0x13},
    {"KeyT", 0x14},         {"KeyY", 0x15},         {"KeyU", 0x16},      {"KeyI", 0x17},
    {"KeyO", 0x18},         {"KeyP", 0x19},
    {"BracketLeft", 0x1A},  // [ {
    {"BracketRight", 0x1B}, // ] }
    {"Enter", 0x1C},
    {"NumpadEnter", 0x1C},  // pad Enter, as Enter
    {"KeyA", 0x1E},         {"KeyS", 0x1F},         {"KeyD", 0x20},      {"KeyF", 0x21},
    {"KeyG", 0x22},         {"KeyH", 0x23},         {"KeyJ", 0x24},      {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},    // ; :
    {"Quote", 0x28},        // ' "
    {"Backquote", 0x29},    // ` ~
    {"Backslash", 0x2B},    // \ |
    {"KeyZ", 0x2C},         {"KeyX", 0x2D},         {"KeyC", 0x2E},      {"KeyV", 0x2F},
    {"KeyB", 0x30},         {"KeyN", 0x31},         {"KeyM", 0x32},
    {"Comma", 0x33},        // , <
    {"Period", 0x34},       // . >
    {"Slash", 0x35},        // / ?
    {"NumpadDivide", 0x35}, // pad /, as /
    {"NumpadMultiply", 0x37},
    {"Space", 0x39},
    {"F1", 0x3B},           {"F2", 0x3C},           {"F3", 0x3D},        {"F4", 0x3E},
    {"F5", 0x3F},           {"F6", 0x40},           {"F7", 0x41},        {"F8", 0x42},
    {"F9", 0x43},           {"F10", 0x44},
    {"Numpad7", 0x47},      // 7 Home
    {"Numpad8", 0x48},      // 8 Up
    {"Numpad9", 0x49},      // 9 PgUp
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},      // 4 Left
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},      // 6 Right
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},      // 1 End
    {"Numpad2", 0x50},      // 2 Down
    {"Numpad3", 0x51},      // 3 PgDn
    {"Numpad0", 0x52},      // 0 Ins
    {"NumpadDecimal", 0x53},// . Del
    {"IntlBackslash", 0x56},// the key left of Z on 102-key keyboards
    {"F11", 0x57},          {"F12", 0x58},
    {"Home", 0x47},         {"ArrowUp", 0x48},      {"PageUp", 0x49},
    {"ArrowLeft", 0x4B},    {"ArrowRight", 0x4D},
    {"End", 0x4F},          {"ArrowDown", 0x50},    {"PageDown", 0x51},
    {"Insert", 0x52},       {"Delete", 0x53},
};

// The one printable ASCII character the layout typed, or 0 (a named key, or
// a character beyond ASCII).
char typed_character(std::string_view key) {
    if (key.size() != 1) return 0;
    const auto c = static_cast<unsigned char>(key[0]);
    return c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : 0;
}

// A character beyond ASCII, as the browser gives it (one UTF-8 sequence).
bool one_wider_character(std::string_view key) {
    if (key.empty() || static_cast<unsigned char>(key[0]) < 0xC0) return false;
    std::size_t length = 1;
    while (length < key.size() && (static_cast<unsigned char>(key[length]) & 0xC0) == 0x80) ++length;
    return length == key.size();
}

}  // namespace

std::uint8_t web_scan_code(std::string_view code) {
    for (const auto& [name, pc] : SCAN_TABLE)
        if (name == code) return pc;
    return 0;
}

KeyCode web_key_word(const BrowserKey& key) {
    const std::uint8_t scan = web_scan_code(key.code);
    if (scan == 0 || key.key == "Dead") return 0;  // a dead key types with the next one
    // Ctrl and Alt words follow the key's place, as the PC's did; both at once
    // is AltGr on some systems, which types the layout's character.
    const bool plain = key.ctrl == key.alt;
    if (plain) {
        // The layout's character with the PC key's place: the pad types digits
        // with Num Lock on, and names its arrows (no character) with it off.
        if (const char c = typed_character(key.key); c != 0)
            return static_cast<KeyCode>((scan << 8) | static_cast<unsigned char>(c));
        // A letter of another alphabet or with an accent: a press that types
        // nothing the program shows.
        if (one_wider_character(key.key)) return static_cast<KeyCode>(scan << 8);
    }
    // Ctrl with a letter of the layout types its control character (Ctrl+Z
    // ends the console input wherever the layout has the Z).
    if (key.ctrl && !key.alt) {
        const char c = typed_character(key.key);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return static_cast<KeyCode>((scan << 8) | (static_cast<unsigned char>(c) & 0x1F));
    }
    KeyModifier modifier = MOD_NONE;
    if (key.alt && !plain) modifier = MOD_ALT;
    else if (key.ctrl && !plain) modifier = MOD_CTRL;
    else if (key.shift) modifier = MOD_SHIFT;
    return pc_key_word(scan, modifier);
}

bool web_key_ends_program(const BrowserKey& key) {
    if (!key.ctrl || key.alt) return false;
    return key.key == "c" || key.key == "C" || key.code == "Pause" || key.key == "Cancel";
}
