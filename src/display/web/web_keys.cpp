#include "display/web/web_keys.h"

#include <string_view>
#include <utility>

#include "platform/utf8.h"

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

// The one character KeyboardEvent.key holds, as a code point; 0 when it
// holds a key's name ("F5", "Home", "Dead") or nothing.
std::uint32_t one_character(std::string_view key) {
    std::uint32_t c = 0;
    const std::size_t length = utf8_sequence(key, 0, &c);
    return length != 0 && length == key.size() ? c : 0;
}

}  // namespace

std::uint8_t web_scan_code(std::string_view code) {
    for (const auto& [name, pc] : SCAN_TABLE)
        if (name == code) return pc;
    return 0;
}

// The same words as the window's for the same presses: the scan code half
// is the key's place, the character half what the layout typed (as code page
// 437), Ctrl and Alt words as the PC gave them.
KeyCode web_key_word(const BrowserKey& key) {
    const std::uint32_t typed = one_character(key.key);
    PcPress press;
    press.scan = web_scan_code(key.code);
    press.typed = typed;
    press.letter = typed;  // KeyboardEvent.key keeps the layout's letter with Ctrl held
    press.shift = key.shift;
    // Ctrl with Alt is AltGr on some systems: it types the layout's character.
    press.ctrl = key.ctrl && !key.alt;
    press.alt = key.alt && !key.ctrl;
    press.pad_entry = key.code.starts_with("Numpad") && key.code != "NumpadEnter";
    return pc_key_word_of(press);
}

bool web_key_ends_program(const BrowserKey& key) {
    if (!key.ctrl || key.alt) return false;
    return key.key == "c" || key.key == "C" || key.code == "Pause" || key.key == "Cancel";
}
