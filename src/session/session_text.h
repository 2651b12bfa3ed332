// A session file's TEXT: any bytes (a parameter word, a console line) as
// one line of UTF-8 that an editor keeps as it is. A backslash is written
// \\, a line break \n, and control characters, bytes that are not UTF-8 and
// a last blank \xHH.
#pragma once

#include <string>
#include <string_view>

std::string session_escape(std::string_view text);

// The bytes again; false with the reason for a bad escape.
bool session_unescape(std::string_view text, std::string& out, std::string& reason);
