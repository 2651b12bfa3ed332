// The window icon: a spiral of the program's own run, made at build time by
// tools/icongen.cpp (the same picture as the installed icons).
#pragma once

#include <cstdint>

constexpr int APP_ICON_SIZE = 64;

// APP_ICON_SIZE x APP_ICON_SIZE pixels, row by row from the top, four bytes
// each: red, green, blue, alpha (always opaque).
extern const std::uint8_t APP_ICON_RGBA[APP_ICON_SIZE * APP_ICON_SIZE * 4];
