/*
 * Turns arbitrary bytes into a single line of text and back, so that unescaping an escaped text
 * yields the same bytes. The escaper copies what can stand as it is and writes the rest behind a
 * backslash; the reader accepts three escape forms and stops at the first other one.
 */
#include "session/session_text.h"

#include "machine/message_text.h"
#include "platform/utf8.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string session_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F || (c == ' ' && i + 1 == text.size())) {
            // In a run of blanks just the final one is escaped, since the earlier ones are then no
            // longer last.
            append_hex_escape(out, c);  // a last blank would not survive an editor
        } else if (c >= 0x80) {
            const std::size_t n = utf8_sequence(text, i);
            if (n == 0) {
                append_hex_escape(out, c);
            } else {
                out.append(text.substr(i, n));
                // The whole sequence is consumed here, so the ++i below must be skipped or it
                // would drop a byte.
                i += n;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

// On failure out still holds the bytes decoded before the bad escape.
bool session_unescape(std::string_view text, std::string& out, std::string& reason) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size()) {
            reason = "a backslash at the end of the line (write it as \\\\)";
            return false;
        }
        const char e = text[++i];
        if (e == '\\') {
            out += '\\';
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'x' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            // Here i stands on the x: \x41 gives 4 * 16 + 1 = 65, and i moves to the last digit.
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            reason = "a bad escape (only \\\\, \\n and \\xHH are known)";
            return false;
        }
    }
    return true;
}
