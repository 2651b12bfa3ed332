// The default 16-colour EGA/VGA palette.
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
    std::uint8_t r, g, b;
};

// Each of red, green and blue is 0xAA for its bit of the colour plus 0x55 for
// the intensity bit; colour 6 is brown, its green halved to 0x55.
constexpr Rgb palette_color(int index) {
    const int i = index & 15;
    const int bright = (i & 8) ? 0x55 : 0;
    const int r = ((i & 4) ? 0xAA : 0) + bright;
    const int g = (i == 6) ? 0x55 : ((i & 2) ? 0xAA : 0) + bright;
    const int b = ((i & 1) ? 0xAA : 0) + bright;
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

extern const std::array<Rgb, 16> PALETTE;
