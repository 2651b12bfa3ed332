/*
 * Writes one full period of a settled grid as a GIF, one picture a generation. The cells are
 * painted as colour numbers into an area, either the cells alone or the whole screen around them,
 * which is then enlarged through a table of lines into the frame given to the encoder. The grid
 * must really repeat after the given period, or the loop jumps where it closes.
 */
#include "settle/loop_gif.h"

#include <cstring>

#include "machine/screen.h"
#include "output/gif/gif_encoder.h"
#include "settle/settle_watch.h"

namespace {

// The screen's colour for a state: (3 x state) mod 16, as the grid is drawn.
inline std::uint8_t colour_of(std::int16_t state) { return static_cast<std::uint8_t>((3 * static_cast<int>(state)) & 15); }

// The first output line of screen line `line` of `lines` shown as `length`
// lines, as the window and the GIF writer place them.
int edge(int line, int lines, int length) {
    return static_cast<int>((static_cast<long long>(line) * length + lines - 1) / lines);
}

}  // namespace

bool write_loop_gif(std::FILE* file, const std::vector<std::int16_t>& grid, int width, int height, int modulus,
                    std::int64_t period, const LoopGifLook& look, std::string& error) {
    const int scale = look.scale > 0 ? look.scale : 1;
    const int fps = look.fps > 0 ? look.fps : 25;
    // Without a screen picture or its line count, the cells are shown alone and unstretched.
    const bool on_screen = look.area != GifArea::cells && look.screen != nullptr && look.lines > 0;
    const bool whole = on_screen && look.area == GifArea::screen;
    // The area, in screen pixels, and where the cells stand in it.
    const int area_width = whole ? SCREEN_WIDTH : width;
    const int area_height = whole ? look.lines : height;
    const int cells_x = whole ? look.left : 0;
    const int cells_y = whole ? look.top : 0;
    std::vector<std::uint8_t> area(static_cast<std::size_t>(area_width) * static_cast<std::size_t>(area_height));
    // Copied once: later pictures repaint just the cells, so what surrounds them stays. The screen
    // must hold a byte a pixel for the whole area.
    if (whole) std::memcpy(area.data(), look.screen, area.size());
    // Output line v shows area line row_of[v]; the 350-line screen stretched to 4:3.
    std::vector<int> row_of;
    if (on_screen) {
        // Cells shown alone still start at their own screen line, so the stretch doubles the same
        // lines as on the screen; subtracting y0 makes the rows count from the area's top.
        const int y0 = whole ? 0 : look.top;
        const int full = scale * (look.lines == 350 ? 480 : look.lines);
        for (int v = edge(y0, look.lines, full); v < edge(y0 + area_height, look.lines, full); ++v)
            row_of.push_back(static_cast<int>(static_cast<long long>(v) * look.lines / full) - y0);
    } else {
        for (int v = 0; v < area_height * scale; ++v) row_of.push_back(v / scale);
    }
    const int frame_width = area_width * scale;
    const int frame_height = static_cast<int>(row_of.size());
    GifEncoder encoder;
    if (!encoder.begin(file, frame_width, frame_height)) {
        error = encoder.error();
        return false;
    }
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frame_width) * static_cast<std::size_t>(frame_height));
    // Two buffers take turns, since a step reads one generation while writing the next. The first
    // picture is the grid as given, so period - 1 steps are made.
    std::vector<std::int16_t> grids[2] = {grid, grid};
    int at = 0;
    for (std::int64_t k = 0; k < period; ++k) {
        if (k > 0) {
            settle_step(grids[at].data(), grids[1 - at].data(), width, height, modulus);
            at = 1 - at;
        }
        // Cells beyond the area's right or bottom edge are cut off.
        for (int y = 0; y < height && cells_y + y < area_height; ++y)
            for (int x = 0; x < width && cells_x + x < area_width; ++x)
                area[static_cast<std::size_t>(cells_y + y) * static_cast<std::size_t>(area_width) + static_cast<std::size_t>(cells_x + x)] =
                    colour_of(grids[at][static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
        for (int v = 0; v < frame_height; ++v) {
            std::uint8_t* out = frame.data() + static_cast<std::ptrdiff_t>(v) * frame_width;
            const std::uint8_t* in = area.data() + static_cast<std::ptrdiff_t>(row_of[static_cast<std::size_t>(v)]) * area_width;
            for (int x = 0; x < area_width; ++x) std::memset(out + x * scale, in[x], static_cast<std::size_t>(scale));
        }
        // Times are hundredths of a second, computed from k so that rounding never adds up: at 30
        // a second they run 0, 3, 6, 10.
        encoder.picture(frame.data(), frame_width, static_cast<std::uint64_t>(k) * 100 / static_cast<std::uint64_t>(fps));
    }
    // The end time gives the last picture its duration too.
    if (!encoder.finish(static_cast<std::uint64_t>(period) * 100 / static_cast<std::uint64_t>(fps))) {
        error = encoder.error();
        return false;
    }
    return true;
}
