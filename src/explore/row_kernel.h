// The hot loop of the bit-sliced kernels: one row of a generation, over
// vectors of as many 64-bit words as the instruction set holds.
#pragma once

#include <cstdint>

namespace explore {

struct RowStep {
    // The three rows of the old generation (each `planes` segments of
    // `stride` words, pointing at the first segment's first cell word).
    const std::uint64_t* up;
    const std::uint64_t* mid;
    const std::uint64_t* down;
    std::uint64_t* out;  // the new row, same layout
    std::uint64_t* moved;  // null, or a word a cell word: set where the cell moved
    int words;   // cell words to compute; the kernel may round up to its vector
    int stride;
    int planes;
    int states;
};

struct RowKernel {
    const char* name;  // "avx512-bitsliced", ...
    void (*step)(const RowStep&);
};

// Every kernel this processor runs, the fastest last; the list ends with null.
const RowKernel* const* usable_row_kernels();

}  // namespace explore
