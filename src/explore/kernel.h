// What a board's kernel does: holds the states of every cell in its own
// layout and advances them by whole generations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "explore/board.h"

namespace explore {

class Kernel {
public:
    virtual ~Kernel() = default;
    // Rows y0 .. y0 + rows - 1, row-major states, in and out.
    virtual void put_rows(int y0, int rows, const std::uint8_t* states) = 0;
    virtual void get_rows(int y0, int rows, std::uint8_t* out) const = 0;
    // Advances by generations (at least 1); returns the cells the last one changed.
    virtual std::uint64_t step(std::uint64_t generations) = 0;
    virtual const char* name() const = 0;
    virtual int threads() const = 0;
    // The memory it holds for the board, in bytes.
    virtual std::size_t bytes() const = 0;
};

struct RowKernel;

// The plain loop of the rule, one cell at a time: the measure of every other kernel.
std::unique_ptr<Kernel> make_reference_kernel(const BoardParams& params);
// The bit planes, in bands of rows over `threads` threads (0: every core).
std::unique_ptr<Kernel> make_bitsliced_kernel(const BoardParams& params, int threads, const RowKernel& row);

}  // namespace explore
