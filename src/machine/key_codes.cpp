#include "machine/key_codes.h"

#include <array>

#include "machine/code_page.h"

namespace {

// Keys that type a character: scan code, character alone and with Shift (US layout).
struct CharKey {
    std::uint8_t scan;
    char normal;
    char shifted;
};

constexpr CharKey CHAR_KEYS[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x56, '<', '>'},  // 0x56: the ISO key beside left Shift
};

// Keys without a character: the word alone, with Shift, Ctrl and Alt.
struct FunctionKey {
    std::uint8_t scan;
    std::array<KeyCode, 4> word;
};

constexpr FunctionKey FUNCTION_KEYS[] = {
    {SCAN_ESC, {0x011B, 0x011B, 0x011B, 0x0100}},
    {SCAN_BACKSPACE, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {SCAN_TAB, {0x0F09, 0x0F00, 0x9400, 0xA500}},
    {SCAN_ENTER, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},
    {SCAN_SPACE, {0x3920, 0x3920, 0x3920, 0x3920}},
    {0x3B, {0x3B00, 0x5400, 0x5E00, 0x6800}},
    {0x3C, {0x3C00, 0x5500, 0x5F00, 0x6900}},
    {0x3D, {0x3D00, 0x5600, 0x6000, 0x6A00}},
    {0x3E, {0x3E00, 0x5700, 0x6100, 0x6B00}},
    {0x3F, {0x3F00, 0x5800, 0x6200, 0x6C00}},
    {0x40, {0x4000, 0x5900, 0x6300, 0x6D00}},
    {0x41, {0x4100, 0x5A00, 0x6400, 0x6E00}},
    {0x42, {0x4200, 0x5B00, 0x6500, 0x6F00}},
    {0x43, {0x4300, 0x5C00, 0x6600, 0x7000}},
    {0x44, {0x4400, 0x5D00, 0x6700, 0x7100}},
    {SCAN_F11, {0x8500, 0x8700, 0x8900, 0x8B00}},
    {SCAN_F12, {0x8600, 0x8800, 0x8A00, 0x8C00}},
    {SCAN_HOME, {0x4700, 0x4700, 0x7700, 0x9700}},
    {SCAN_UP, {0x4800, 0x4800, 0x8D00, 0x9800}},
    {SCAN_PAGE_UP, {0x4900, 0x4900, 0x8400, 0x9900}},
    {SCAN_LEFT, {0x4B00, 0x4B00, 0x7300, 0x9B00}},
    {SCAN_RIGHT, {0x4D00, 0x4D00, 0x7400, 0x9D00}},
    {SCAN_END, {0x4F00, 0x4F00, 0x7500, 0x9F00}},
    {SCAN_DOWN, {0x5000, 0x5000, 0x9100, 0xA000}},
    {SCAN_PAGE_DOWN, {0x5100, 0x5100, 0x7600, 0xA100}},
    {SCAN_INSERT, {0x5200, 0x5200, 0x9200, 0xA200}},
    {SCAN_DELETE, {0x5300, 0x5300, 0x9300, 0xA300}},
};

}  // namespace

KeyCode pc_key_word(std::uint8_t scan, KeyModifier modifier) {
    for (const auto& k : FUNCTION_KEYS)
        if (k.scan == scan) return k.word[modifier];
    for (const auto& k : CHAR_KEYS) {
        if (k.scan != scan) continue;
        const auto high = static_cast<KeyCode>(scan << 8);
        switch (modifier) {
            case MOD_NONE: return high | static_cast<unsigned char>(k.normal);
            case MOD_SHIFT: return high | static_cast<unsigned char>(k.shifted);
            case MOD_CTRL: return (k.normal >= 'a' && k.normal <= 'z') ? high | static_cast<KeyCode>(k.normal - 'a' + 1) : 0;
            // The digit row with Alt has codes of its own (0x78 for 1 to 0x83 for =).
            case MOD_ALT: return scan >= 0x02 && scan <= 0x0D ? static_cast<KeyCode>((scan + 0x76) << 8) : high;
        }
    }
    return 0;
}

KeyCode pc_key_word_of(const PcPress& press) {
    const auto word = [&](std::uint32_t character) { return static_cast<KeyCode>(press.scan << 8 | character); };
    if (press.scan == 0) return press.typed != 0 && !press.ctrl && !press.alt ? cp437_of(press.typed) : 0;  // its character alone
    if (press.alt) {
        if (press.pad_entry) return 0;  // the PC's character entry: no key word of its own
        const KeyCode alt = pc_key_word(press.scan, MOD_ALT);
        return alt != 0 ? alt : word(0);
    }
    if (press.ctrl) {
        // The layout's letter: Ctrl+Z is where the layout has its Z.
        const std::uint32_t l = press.letter;
        if ((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')) return word(l & 0x1F);
        if (l == '[') return word(0x1B);
        if (l == '\\') return word(0x1C);
        if (l == ']') return word(0x1D);
        return pc_key_word(press.scan, MOD_CTRL);  // by place: the function and cursor keys, Enter, a letter of another script
    }
    if (press.typed != 0) {
        const std::uint8_t c = cp437_of(press.typed);
        return c == 0 ? 0 : word(c);
    }
    // The keys without a character. On the pad that is Num Lock off (or
    // Shift): its cursor keys; its centre then does nothing, as on the PC.
    const KeyCode fixed = pc_key_word(press.scan, press.shift ? MOD_SHIFT : MOD_NONE);
    // A character key that typed nothing (a dead key, say) is no press.
    const std::uint8_t s = press.scan;
    return (fixed & 0xFF) == 0 || s == SCAN_ESC || s == SCAN_BACKSPACE || s == SCAN_TAB || s == SCAN_ENTER ? fixed : 0;
}

KeyCode key_for_char(char c) {
    if (c == ' ') return pc_key_word(SCAN_SPACE, MOD_NONE);
    for (const auto& k : CHAR_KEYS) {
        if (k.normal == c) return pc_key_word(k.scan, MOD_NONE);
        if (k.shifted == c) return pc_key_word(k.scan, MOD_SHIFT);
    }
    return 0;
}

