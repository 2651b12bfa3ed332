// The portable block kernel (eight lanes: SSE2 on any x86-64, whatever the
// compiler makes of it elsewhere) and the choice of variant at start-up.
#include "automaton/block_kernel.h"

#define VORLIX_LANES 8
#include "automaton/block_kernel_body.h"

namespace {

const BlockKernel portable_kernel{"portable", run_block, take_states, copy_rows};

}  // namespace

#if VORLIX_X86_KERNELS
extern const BlockKernel avx2_block_kernel;  // block_kernel_avx2.cpp, built for AVX2
#endif

namespace {

const BlockKernel* const* find_usable() {
    static const BlockKernel* kernels[3] = {&portable_kernel, nullptr, nullptr};
#if VORLIX_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) kernels[1] = &avx2_block_kernel;
#endif
    return kernels;
}

const BlockKernel* chosen = nullptr;

}  // namespace

const BlockKernel* const* usable_block_kernels() {
    static const BlockKernel* const* usable = find_usable();
    return usable;
}

const BlockKernel& fastest_block_kernel() {
    const BlockKernel* const* usable = usable_block_kernels();
    while (usable[1] != nullptr) ++usable;
    return **usable;
}

const BlockKernel& block_kernel() {
    if (chosen == nullptr) chosen = &fastest_block_kernel();
    return *chosen;
}

void use_block_kernel(const BlockKernel& kernel) { chosen = &kernel; }
