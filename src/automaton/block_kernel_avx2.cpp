// The block kernel for processors with AVX2: sixteen lanes. This file alone
// is built with -mavx2; block_kernel.cpp calls it only where the processor has it.
#include "automaton/block_kernel.h"

#define VORLIX_LANES 16
#include "automaton/block_kernel_body.h"

extern const BlockKernel avx2_block_kernel;
const BlockKernel avx2_block_kernel{"avx2", run_block, take_states, copy_rows};
