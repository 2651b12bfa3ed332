/*
 * Translates between key codes and their written names, both ways over one table. Reading tries a
 * single character, then a table name, then a hex code; writing tries the table, then a character,
 * then hex, and uses a short form only where it reads back as the same code.
 */
#include "machine/key_names.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

// The keys that go by a name, each the key alone.
struct NamedKey {
    const char* name;
    std::uint8_t scan;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Esc", SCAN_ESC},     {"F1", 0x3B},         {"F2", 0x3C},         {"F3", 0x3D},
    {"F4", 0x3E},          {"F5", 0x3F},         {"F6", 0x40},         {"F7", 0x41},
    {"F8", 0x42},          {"F9", 0x43},         {"F10", SCAN_F10},    {"F11", SCAN_F11},
    {"F12", SCAN_F12},     {"Enter", SCAN_ENTER}, {"Space", SCAN_SPACE}, {"Tab", SCAN_TAB},
    {"Backspace", SCAN_BACKSPACE}, {"Up", SCAN_UP}, {"Down", SCAN_DOWN}, {"Left", SCAN_LEFT},
    {"Right", SCAN_RIGHT}, {"Home", SCAN_HOME},  {"End", SCAN_END},    {"PgUp", SCAN_PAGE_UP},
    {"PgDn", SCAN_PAGE_DOWN}, {"Ins", SCAN_INSERT}, {"Del", SCAN_DELETE},
};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

KeyCode key_from_name(std::string_view name) {
    // Case counts here, unlike in the names: a and A are different presses. A lone digit is its
    // key, never a hex code.
    if (name.size() == 1) return key_for_char(name[0]);
    for (const auto& k : NAMED_KEYS)
        if (same_name(name, k.name)) return pc_key_word(k.scan, MOD_NONE);
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned value = 0;
        // from_chars accepts no 0x prefix, so parsing starts past it; ptr == last then refuses
        // trailing characters, as in 0x3Bz.
        const char* first = name.data() + 2;
        const char* last = name.data() + name.size();
        const auto [ptr, ec] = std::from_chars(first, last, value, 16);
        if (ec == std::errc() && ptr == last && value >= 1 && value <= 0xFFFF) return static_cast<KeyCode>(value);
    }
    return 0;
}

std::string key_script_name(KeyCode code) {
    for (const auto& k : NAMED_KEYS)
        if (pc_key_word(k.scan, MOD_NONE) == code) return k.name;
    // The low byte alone does not decide: 0x4F31 holds '1', but key_for_char gives 0x0231 for it,
    // so the code is written 0x4F31.
    const auto c = static_cast<char>(code & 0xFF);
    // A comma separates the items of a script; a blank is written Space.
    if (c > ' ' && c < 0x7F && c != ',' && key_for_char(c) == code) return std::string(1, c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
    return hex;
}
