#include "settle/loop_gif.h"

#include "output/gif/gif_encoder.h"
#include "settle/settle_watch.h"

namespace {

// The screen's colour for a state: (3 x state) mod 16, as the grid is drawn.
inline std::uint8_t colour_of(std::int16_t state) { return static_cast<std::uint8_t>((3 * static_cast<int>(state)) & 15); }

void paint(const std::vector<std::int16_t>& grid, int width, int height, int scale, std::vector<std::uint8_t>& pixels) {
    const int stride = width * scale;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = pixels.data() + static_cast<std::ptrdiff_t>(y) * scale * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t c = colour_of(grid[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
            for (int i = 0; i < scale; ++i) line[x * scale + i] = c;
        }
        for (int i = 1; i < scale; ++i)
            std::copy(line, line + stride, line + static_cast<std::ptrdiff_t>(i) * stride);
    }
}

}  // namespace

bool write_loop_gif(std::FILE* file, const std::vector<std::int16_t>& grid, int width, int height, int modulus,
                    std::int64_t period, const LoopGifLook& look, std::string& error) {
    GifEncoder encoder;
    const int scale = look.scale > 0 ? look.scale : 1;
    const int fps = look.fps > 0 ? look.fps : 25;
    if (!encoder.begin(file, width * scale, height * scale)) {
        error = encoder.error();
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                     static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale));
    std::vector<std::int16_t> grids[2] = {grid, grid};
    int at = 0;
    for (std::int64_t frame = 0; frame < period; ++frame) {
        if (frame > 0) {
            settle_step(grids[at].data(), grids[1 - at].data(), width, height, modulus);
            at = 1 - at;
        }
        paint(grids[at], width, height, scale, pixels);
        encoder.picture(pixels.data(), width * scale, static_cast<std::uint64_t>(frame) * 100 / static_cast<std::uint64_t>(fps));
    }
    if (!encoder.finish(static_cast<std::uint64_t>(period) * 100 / static_cast<std::uint64_t>(fps))) {
        error = encoder.error();
        return false;
    }
    return true;
}
