// A byte written as \xHH (two upper-case hex digits): in a session file's
// text, and in messages that must stay one line.
#pragma once

#include <string>

inline void append_hex_escape(std::string& out, unsigned char c) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    out += "\\x";
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
}
