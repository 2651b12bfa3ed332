// The block sweep's inner loop: the rule over a run of cells at whose looks
// nothing can happen (sweep.cpp decides which), many cells at a time. One
// variant per instruction set, chosen at start-up for the processor.
#pragma once

#include <cstdint>

// What a block reads and writes. Rows of both grids are StateGrid::STRIDE
// states apart.
struct BlockField {
    const std::int16_t* current;  // cell (0, 0) of current_grid
    // Cell (0, 0) of current_grid's states as bytes, in the same layout, when
    // the modulus is at most BYTE_MODULUS_MAX (the kernel then reads these,
    // state s as byte s, -1 as 255); else null.
    const std::uint8_t* current_bytes;
    std::int16_t* next;  // cell (0, 0) of next_grid
    // With current_bytes, when next_grid equals current_grid on the used
    // square: the kernel then takes a cell's old next state from current and
    // writes next's states here as bytes too. Else null.
    std::uint8_t* next_bytes;
    int n;                        // grid_size, 1 to MAX_GRID
    int modulus;                  // state_modulus(), 1 to 32768
    // Cell (x, y) is drawn at pixels[row * pitch + x], row the 16-bit value of
    // top + y, when row lies in [0, height); elsewhere into off_screen. 224
    // bytes from a row's first cell must be writable.
    std::uint8_t* pixels;
    int pitch;
    int top;
    int height;
    std::uint8_t* off_screen;
};

// Byte copies hold the moduli up to this, whose states -1 to 126 widen back by sign.
constexpr int BYTE_MODULUS_MAX = 127;

struct BlockTally {
    std::uint32_t draws = 0;  // draw_cell calls the rule made
    int last_x = -1;          // the last cell drawn, in row order; -1: none
    int last_y = -1;
};

// The range of states the kernel takes: -1 to modulus - 1, the states the
// rule's target arithmetic needs no remainder for.
struct BlockKernel {
    const char* name;
    // The rule for `count` cells in row order from (x, y): next states,
    // pixels and the draws, as cell-by-cell updates would leave them. Needs
    // every state of current's used square in range.
    BlockTally (*run)(const BlockField& field, int x, int y, int count);
    // True when every state of current's used square lies in range; writes
    // them to bytes (null: no byte copy).
    bool (*take_states)(const std::int16_t* current, std::uint8_t* bytes, int n, int modulus);
    // Copies the used square of next into current and into bytes (null: no
    // byte copy); true when every state copied lies in range.
    bool (*copy_rows)(const std::int16_t* next, std::int16_t* current, std::uint8_t* bytes, int n, int modulus);
};

// The variants this processor can run, the portable one first; null-terminated.
const BlockKernel* const* usable_block_kernels();
// The last of them, the fastest.
const BlockKernel& fastest_block_kernel();
// The variant the sweep uses: the fastest, unless use_block_kernel chose another.
const BlockKernel& block_kernel();
void use_block_kernel(const BlockKernel& kernel);
