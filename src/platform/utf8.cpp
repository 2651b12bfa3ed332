/*
 * Measures and validates the one UTF-8 sequence starting at a given byte: the first byte fixes the
 * length and the second byte's range, later ones are tested as continuation bytes, and 0 means
 * malformed, cut off or past the end.
 */
#include "platform/utf8.h"

std::size_t utf8_sequence(std::string_view text, std::size_t i, std::uint32_t* code_point) {
    if (i >= text.size()) return 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) n = 1;
    else if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;          // no overlong forms
        else if (c == 0xED) high = 0x9F;    // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        else if (c == 0xF4) high = 0x8F;    // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (n > text.size() - i) return 0;
    if (n > 1 && (byte(i + 1) < low || byte(i + 1) > high)) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    if (code_point != nullptr) {
        // For n = 2 the mask is 0x1F, so C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        std::uint32_t v = n == 1 ? c : c & (0x7Fu >> n);
        for (std::size_t k = 1; k < n; ++k) v = v << 6 | (byte(i + k) & 0x3Fu);
        *code_point = v;
    }
    return n;
}
