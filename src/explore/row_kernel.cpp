// The portable row step (128-bit vectors: SSE2 on any x86-64, WebAssembly's
// SIMD on the page, whatever the compiler makes of them elsewhere) and the
// list of the steps this processor runs.
#define VORLIX_WORDS 2
#include "explore/row_kernel_body.h"

namespace explore {

namespace {

const RowKernel portable_row_kernel{"portable-bitsliced", step_row};

const RowKernel* const* find_usable() {
    static const RowKernel* kernels[2] = {&portable_row_kernel, nullptr};
    return kernels;
}

}  // namespace

const RowKernel* const* usable_row_kernels() {
    static const RowKernel* const* usable = find_usable();
    return usable;
}

}  // namespace explore
