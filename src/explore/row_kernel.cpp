// The portable row step (128-bit vectors: SSE2 on any x86-64, WebAssembly's
// SIMD on the page, whatever the compiler makes of them elsewhere) and the
// list of the steps this processor runs.
#define VORLIX_WORDS 2
#include "explore/row_kernel_body.h"

namespace explore {

#if VORLIX_X86_KERNELS
extern const RowKernel avx2_row_kernel;    // row_kernel_avx2.cpp, built for AVX2
extern const RowKernel avx512_row_kernel;  // row_kernel_avx512.cpp, built for AVX-512
#endif

namespace {

const RowKernel portable_row_kernel{"portable-bitsliced", step_row};

const RowKernel* const* find_usable() {
    static const RowKernel* kernels[4] = {&portable_row_kernel, nullptr, nullptr, nullptr};
#if VORLIX_X86_KERNELS
    int n = 1;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) kernels[n++] = &avx2_row_kernel;
    if (__builtin_cpu_supports("avx512f")) kernels[n++] = &avx512_row_kernel;
#endif
    return kernels;
}

}  // namespace

const RowKernel* const* usable_row_kernels() {
    static const RowKernel* const* usable = find_usable();
    return usable;
}

}  // namespace explore
