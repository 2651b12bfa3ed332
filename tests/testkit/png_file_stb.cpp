// output/png/png_file.h for the tests of the web build, which run under node
// and have no libpng: Debian's stb headers write the file as RGB and read a
// PNG back to colour indices through the 16 colours. Enough for golden
// screens and the screenshots of runs; the palette read back is the 16
// colours by construction, so only the native build checks a file's palette.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma clang diagnostic pop

#include <cerrno>
#include <memory>

#include "output/png/png_file.h"

int write_indexed_png(const char* path, const IndexedImage& image) {
    std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb c = PALETTE[image.pixels[i] & 15];
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    errno = 0;
    if (stbi_write_png(path, image.width, image.height, 3, rgb.data(), image.width * 3) != 0) return 0;
    return errno != 0 ? errno : EIO;
}

bool read_indexed_png(const char* path, IndexedImage& image) {
    int w = 0, h = 0, n = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path, &w, &h, &n, 3), stbi_image_free);
    if (!data) return false;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = data.get() + 3 * i;
        int index = -1;
        for (int k = 0; k < 16 && index < 0; ++k)
            if (PALETTE[k].r == p[0] && PALETTE[k].g == p[1] && PALETTE[k].b == p[2]) index = k;
        if (index < 0) return false;  // a colour that is none of the 16
        image.pixels[i] = static_cast<std::uint8_t>(index);
    }
    image.palette.assign(PALETTE.begin(), PALETTE.end());
    return true;
}
