#include "testkit/screen_text.h"

#include "generated/font_data.h"

int cell_height_of(const IndexedImage& image) { return image.height == 350 ? 14 : 16; }

namespace {
const unsigned char* glyph(int h, int c) { return h == 16 ? font_8x16[c] : font_8x14[c]; }
}  // namespace

char char_at(const IndexedImage& image, int row, int column) {
    const int h = cell_height_of(image);
    const int top = (row - 1) * h;
    const int left = (column - 1) * 8;
    if (row < 1 || column < 1 || column > 80 || top + h > image.height) return '\0';
    unsigned char bits[16] = {};
    int ink = -1;
    for (int r = 0; r < h; ++r) {
        for (int b = 0; b < 8; ++b) {
            const int p = pixel(image, left + b, top + r);
            if (p == 0) continue;
            if (ink == -1) ink = p;
            if (p != ink) return '\0';  // text is one colour on colour 0
            bits[r] = static_cast<unsigned char>(bits[r] | (0x80 >> b));
        }
    }
    for (int c = 32; c < 127; ++c) {
        bool same = true;
        for (int r = 0; r < h && same; ++r) same = glyph(h, c)[r] == bits[r];
        if (same) return static_cast<char>(c);
    }
    return '\0';
}

std::string text_at(const IndexedImage& image, int row, int column, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        const char c = char_at(image, row, column + i);
        s += c == '\0' ? '?' : c;
    }
    return s;
}

std::string row_text(const IndexedImage& image, int row) {
    std::string s = text_at(image, row, 1, 80);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int ink_at(const IndexedImage& image, int row, int column) {
    const int h = cell_height_of(image);
    for (int r = 0; r < h; ++r)
        for (int b = 0; b < 8; ++b) {
            const int p = pixel(image, (column - 1) * 8 + b, (row - 1) * h + r);
            if (p != 0) return p;
        }
    return -1;
}
