// The row step for processors with AVX2: 256 cells a vector. This file
// alone is built with -mavx2; row_kernel.cpp offers it only where the
// processor has it.
#include <immintrin.h>

#define VORLIX_WORDS 4
#include "explore/row_kernel_body.h"

namespace {

// Leaves the upper halves of the vector registers clear for the SSE code after it.
void step_clean(const RowStep& a) {
    step_row(a);
    _mm256_zeroupper();
}

}  // namespace

namespace explore {
extern const RowKernel avx2_row_kernel;
const RowKernel avx2_row_kernel{"avx2-bitsliced", step_clean};
}  // namespace explore
