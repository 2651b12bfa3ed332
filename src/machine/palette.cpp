/*
 * Fills the table from palette_color by constant initialization, so it is ready before any dynamic
 * initializer runs.
 */
#include "machine/palette.h"

namespace {
constexpr std::array<Rgb, 16> make_palette() {
    std::array<Rgb, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = palette_color(i);
    return p;
}
}  // namespace

const std::array<Rgb, 16> PALETTE = make_palette();
