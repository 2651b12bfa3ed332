/*
 * Converts rows of one-byte states to bit planes and back. plane_layout fixes the sizes by which
 * the other functions index a row. Packing gathers one plane's bits from 64 states at a time, then
 * sets the ghosts from the finished cells; unpacking a row merges the planes again and reads only
 * real cells.
 */
#include "explore/layout.h"

#include <cstring>

namespace explore {
namespace {

// Each bit of a byte spread to the lowest bit of its own byte.
struct SpreadTable {
    std::uint64_t bytes[256];
    constexpr SpreadTable() : bytes{} {
        for (int v = 0; v < 256; ++v) {
            std::uint64_t spread = 0;
            for (int bit = 0; bit < 8; ++bit) spread |= std::uint64_t((v >> bit) & 1) << (8 * bit);
            bytes[v] = spread;
        }
    }
};
constexpr SpreadTable spread{};

// Bit `bit` of each of eight bytes, gathered into one byte (first byte lowest).
inline std::uint64_t gather_bits(std::uint64_t eight, int bit) {
    // The multiplier moves the bit at 8 * i up by 56 - 7 * i, to bit 56 + i. No two partial
    // products share a bit, so no carry disturbs the top byte.
    return (((eight >> bit) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
}

}  // namespace

PlaneLayout plane_layout(int width, int states) {
    PlaneLayout layout;
    layout.width = width;
    // Starting at 1 gives even a single state a plane; 16 states need 4, 17 need 5.
    int planes = 1;
    while ((1 << planes) < states) ++planes;
    layout.planes = planes;
    layout.words = (layout.cell_words() + GAP - 1) / GAP * GAP;
    layout.stride = layout.words + GAP;
    return layout;
}

void refresh_ghosts(const PlaneLayout& layout, std::uint64_t* row) {
    const int last = layout.width - 1;
    const int right = layout.width;
    for (int b = 0; b < layout.planes; ++b) {
        std::uint64_t* cells = row + b * layout.stride + GAP;
        cells[-1] = ((cells[last / 64] >> (last % 64)) & 1) << 63;
        const std::uint64_t bit = std::uint64_t{1} << (right % 64);
        // When the width is a multiple of 512, this word is the first of the next segment's gap,
        // or for the last plane the word just past row_words(), so the storage must reach that
        // far.
        std::uint64_t& word = cells[right / 64];
        word = (word & ~bit) | ((cells[0] & 1) << (right % 64));
    }
}

std::uint64_t pack_plane(const std::uint8_t* states64, int plane) {
    std::uint64_t word = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t eight;
        std::memcpy(&eight, states64 + 8 * k, 8);
        word |= gather_bits(eight, plane) << (8 * k);
    }
    return word;
}

void unpack_word(const PlaneLayout& layout, const std::uint64_t* row, int word, std::uint8_t* states64) {
    for (int k = 0; k < 8; ++k) {
        std::uint64_t eight = 0;
        for (int b = 0; b < layout.planes; ++b) {
            const std::uint64_t byte = (row[b * layout.stride + GAP + word] >> (8 * k)) & 0xFF;
            eight |= spread.bytes[byte] << b;
        }
        std::memcpy(states64 + 8 * k, &eight, 8);
    }
}

void states_to_planes(const PlaneLayout& layout, const std::uint8_t* states, std::uint64_t* row) {
    const int full = layout.width / 64;
    for (int b = 0; b < layout.planes; ++b) {
        std::uint64_t* cells = row + b * layout.stride + GAP;
        for (int w = 0; w < full; ++w) cells[w] = pack_plane(states + 64 * w, b);
        if (full < layout.words) {
            std::uint64_t word = 0;
            for (int x = 64 * full; x < layout.width; ++x) word |= std::uint64_t((states[x] >> b) & 1) << (x % 64);
            cells[full] = word;
            for (int w = full + 1; w < layout.words; ++w) cells[w] = 0;
        }
    }
    // Must come last: storing the final partial word clears the right ghost's bit.
    refresh_ghosts(layout, row);
}

void planes_to_states(const PlaneLayout& layout, const std::uint64_t* row, std::uint8_t* states) {
    const int full = layout.width / 64;
    for (int w = 0; w < full; ++w) unpack_word(layout, row, w, states + 64 * w);
    // The tail goes cell by cell because unpack_word writes 64 bytes and would run past the end of
    // the row.
    for (int x = 64 * full; x < layout.width; ++x) {
        int s = 0;
        for (int b = 0; b < layout.planes; ++b) s |= int((row[b * layout.stride + GAP + x / 64] >> (x % 64)) & 1) << b;
        states[x] = static_cast<std::uint8_t>(s);
    }
}

}  // namespace explore
