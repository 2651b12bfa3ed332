// The PC's character set, code page 437: what the keyboard types and the
// screen's font draws.
#pragma once

#include <cstdint>

// The code page 437 character of a Unicode code point, as the PC's keyboard
// drivers typed it: printable ASCII as it is, the upper half through the
// code page; 0 when the code page has none.
std::uint8_t cp437_of(std::uint32_t code_point);
