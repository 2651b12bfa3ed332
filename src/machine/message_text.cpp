#include "machine/message_text.h"

#include <cstdint>

namespace {

// The length of the well-formed UTF-8 sequence at text[i] (no overlong form,
// no surrogate, nothing above U+10FFFF), 0 for none; its code point in `code`.
std::size_t sequence_at(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, code = lead & 0x07u;
    else return 0;
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = code << 6 | (c & 0x3Fu);
    }
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return n;
}

}  // namespace

std::string message_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) append_hex_escape(out, c);
            else out += text[i];
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t n = sequence_at(text, i, code);
        if (n == 0 || code <= 0x9F) {  // not UTF-8, or a C1 control: each byte shown
            const std::size_t bytes = n == 0 ? 1 : n;
            for (std::size_t k = 0; k < bytes; ++k) append_hex_escape(out, static_cast<unsigned char>(text[i + k]));
            i += bytes;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}
