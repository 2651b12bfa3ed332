#include "output/png/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "output/output_files.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The reason of a failure that libpng reports without one (it calls fwrite,
// which sets errno when the system refuses the write).
int failure() { return errno != 0 ? errno : EIO; }

// libpng's own handlers print to stderr; the caller says why in the program's
// words, so a failure only jumps back.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

}  // namespace

int write_indexed_png(const char* path, const IndexedImage& image) {
    OutputFile output;
    if (const int reason = output.open(path); reason != 0) return reason;
    errno = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (png == nullptr) return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        const int reason = failure();
        png_destroy_write_struct(&png, &info);
        return reason;
    }
    png_init_io(png, output.file());
    // A screen is mostly runs of one colour: run-length deflate without row
    // filters packs it about as small as the defaults, several times faster.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    for (int i = 0; i < 16; ++i) colors[i] = {PALETTE[i].r, PALETTE[i].g, PALETTE[i].b};
    png_set_PLTE(png, info, colors, 16);
    // Pixels per unit across and down: a pixel's width to its height is their inverse ratio.
    if (image.aspect_width > 0 && image.aspect_height > 0 && image.aspect_width != image.aspect_height)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.aspect_height), static_cast<png_uint_32>(image.aspect_width),
                     PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    png_set_packing(png);  // one index per byte in memory, four bits in the file
    for (int y = 0; y < image.height; ++y) {
        auto* row = const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * image.width);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // What stdio still holds reaches the file only now; a full disk says so here.
    return output.commit();
}

bool read_indexed_png(const char* path, IndexedImage& image) {
    File file(std::fopen(path, "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    png_colorp colors = nullptr;
    int color_count = 0;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) > 8 ||
        png_get_PLTE(png, info, &colors, &color_count) == 0 || color_count > 16) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.palette.clear();
    for (int i = 0; i < color_count; ++i) image.palette.push_back({colors[i].red, colors[i].green, colors[i].blue});
    png_set_packing(png);
    png_read_update_info(png, info);
    png_uint_32 per_x = 0, per_y = 0;
    int unit = 0;
    image.aspect_width = image.aspect_height = 1;
    if (png_get_pHYs(png, info, &per_x, &per_y, &unit) != 0 && per_x > 0 && per_y > 0 && per_x <= 1000000 && per_y <= 1000000) {
        image.aspect_width = static_cast<int>(per_y);
        image.aspect_height = static_cast<int>(per_x);
    }
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    for (int y = 0; y < image.height; ++y) png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
