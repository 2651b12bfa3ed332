// The row step for processors with AVX-512: 512 cells a vector. This file
// alone is built with -mavx512f; row_kernel.cpp offers it only where the
// processor has it.
#include <immintrin.h>

#define VORLIX_WORDS 8
#include "explore/row_kernel_body.h"

namespace {

// Leaves the upper halves of the vector registers clear for the SSE code after it.
void step_clean(const RowStep& a) {
    step_row(a);
    _mm256_zeroupper();
}

}  // namespace

namespace explore {
extern const RowKernel avx512_row_kernel;
const RowKernel avx512_row_kernel{"avx512-bitsliced", step_clean};
}  // namespace explore
