// A number in a range, read from a word of text: the options, the key
// scripts and the session file all read theirs so.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

// The whole text as a decimal number of that type (a minus sign only for a
// signed one; no blank, no plus sign), in [low, high]; false, with value
// left alone, for anything else.
template <class Number>
bool read_ranged_number(std::string_view text, Number low, Number high, Number& value) {
    Number v{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}
