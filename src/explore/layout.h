// How the bit-sliced kernels hold a board: each state as planes of bits, one
// bit a cell, 64 cells a word. A row is `planes` segments of `stride` words;
// each segment starts with a gap of GAP words (the left ghost, cell width - 1,
// in the top bit of the gap's last word) followed by the row's words (cell x
// at bit x % 64 of word x / 64, the right ghost, cell 0, at bit position
// width). The ghosts let every cell read its left and right neighbours the
// same way, the torus's seam included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace explore {

// Words in a segment's gap: one vector of the widest kernel, so that every
// segment's words start on a 64-byte line.
constexpr int GAP = 8;

struct PlaneLayout {
    int width = 0;
    int planes = 0;     // ceil(log2(states))
    int words = 0;      // words a kernel computes at most: ceil(width / 64), rounded up to GAP
    int stride = 0;     // words + GAP
    int row_words() const { return planes * stride; }
    // The words that hold cells, ceil(width / 64).
    int cell_words() const { return (width + 63) / 64; }
};

PlaneLayout plane_layout(int width, int states);

// Sets the ghosts of one row (all its planes) from its cells.
void refresh_ghosts(const PlaneLayout& layout, std::uint64_t* row);

// The bits of one plane of 64 states (a byte each): state k at bit k.
std::uint64_t pack_plane(const std::uint8_t* states64, int plane);
// The 64 states held by word `word` of a row's planes.
void unpack_word(const PlaneLayout& layout, const std::uint64_t* row, int word, std::uint8_t* states64);

// One row between states (a byte a cell) and planes; the ghosts are set too.
void states_to_planes(const PlaneLayout& layout, const std::uint8_t* states, std::uint64_t* row);
void planes_to_states(const PlaneLayout& layout, const std::uint64_t* row, std::uint8_t* states);

}  // namespace explore
