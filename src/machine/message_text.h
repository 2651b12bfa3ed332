// Text from outside (a command-line word, a path) in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

// A byte written as \xHH (two upper-case hex digits).
inline void append_hex_escape(std::string& out, unsigned char c) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    out += "\\x";
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
}

// Every control character escaped, so that the message stays one line and
// cannot steer the terminal: C0 and DEL, the C1 controls U+0080 to U+009F
// (U+009B opens a terminal command as ESC [ does), and any byte that is not
// part of well-formed UTF-8 (a lone 0x9B is the same command to an 8-bit
// terminal) are written \xHH, byte by byte; other characters as they are.
std::string message_safe(std::string_view text);
