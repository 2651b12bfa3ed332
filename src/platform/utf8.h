// UTF-8, read one sequence at a time: the session file's text, the window's
// typed text and the browser's key names all come as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The length of the well-formed UTF-8 sequence at text[i] (no overlong form,
// no surrogate, nothing above U+10FFFF), 0 when there is none; its code point
// goes to *code_point when one is asked for.
std::size_t utf8_sequence(std::string_view text, std::size_t i, std::uint32_t* code_point = nullptr);
